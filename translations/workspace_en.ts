<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TAboutBox</name>
    <message>
        <source>Домашняя страница</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>Руководство пользователя:</source>
        <translation>User&apos;s guide:</translation>
    </message>
    <message>
        <source>Документация</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>версия %1</source>
        <translation>version %1</translation>
    </message>
</context>
<context>
    <name>TCaseDlg</name>
    <message>
        <source>Выбор интервала</source>
        <translation>Select interval</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Окно &quot;Выбор интервала&quot; не создано.</source>
        <translation>The &quot;Select interval&quot; window has not been created.</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Текущая серия</source>
        <translation>Current series</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Тарирование</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Выбор интервала</source>
        <translation>Select interval</translation>
    </message>
    <message>
        <source>Сглаживание сплайном</source>
        <translation>Spline smoothing</translation>
    </message>
    <message>
        <source>Тестовый пример</source>
        <translation>Test example</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Размер по кривой</source>
        <translation>Size from curve</translation>
    </message>
    <message>
        <source>В Excel</source>
        <translation>To Excel</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Интервал опроса, с</source>
        <translation>Poll interval, s</translation>
    </message>
    <message>
        <source>Имитация весов: показания не настоящие</source>
        <translation>Simulated balance: the readings are not real</translation>
    </message>
    <message>
        <source>В окне: %1. </source>
        <translation>In the window: %1. </translation>
    </message>
    <message>
        <source>текущая серия</source>
        <translation>current series</translation>
    </message>
    <message>
        <source>Fallmass - текущая серия (%1)</source>
        <translation>Fallmass - current series (%1)</translation>
    </message>
    <message>
        <source> — имитация весов</source>
        <translation> — simulated balance</translation>
    </message>
    <message>
        <source>Текущей серии нет: опрос весов ещё не начинался.</source>
        <translation>There is no current series: polling of the balance has not started yet.</translation>
    </message>
    <message>
        <source>Окно &quot;О программе&quot; не создано.</source>
        <translation>The &quot;About&quot; window has not been created.</translation>
    </message>
    <message>
        <source>Весы не отвечают: нет показаний %1 раз подряд.

Возможные причины: кабель весов не подключен или отошёл; выбран не тот порт; настройки линии (скорость, чётность, стоп-биты) в окне &quot;Тарирование&quot; не совпадают с настройками весов; весы выключены.

Опрос продолжается; отсчёты без показания в серию не попадают.</source>
        <translation>The balance does not answer: no reading %1 times in a row.

Possible causes: the balance&apos;s cable is not connected or has come loose; the wrong port is chosen; the line settings (baud rate, parity, stop bits) in the &quot;Tare&quot; window do not match the balance&apos;s settings; the balance is switched off.

Polling goes on; samples without a reading do not go into the series.</translation>
    </message>
    <message>
        <source>Нет показаний %1 раз подряд: %2.

Весы отвечают, но их ответ не читается как вес; исправьте причину на весах или в окне &quot;Тарирование&quot;.

Опрос продолжается; отсчёты без показания в серию не попадают.</source>
        <translation>No reading %1 times in a row: %2.

The balance answers, but its answer does not read as a weight; correct the cause on the balance or in the &quot;Tare&quot; window.

Polling goes on; samples without a reading do not go into the series.</translation>
    </message>
    <message>
        <source>Прием информации с АЦП не закончен.</source>
        <translation>Data acquisition from the ADC is not finished.</translation>
    </message>
    <message>
        <source>Вы действительно хотите выйти?</source>
        <translation>Do you really want to exit?</translation>
    </message>
</context>
<context>
    <name>fm::ExcelExport</name>
    <message>
        <source>Не удается прочитать описание программы в файле &quot;%1&quot;.</source>
        <translation>Cannot read the application&apos;s description in the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Не удается найти программу для таблиц Excel: не установлена программа xdg-mime, которая определяет, чем открывать файлы.</source>
        <translation>Cannot find a spreadsheet application for Excel workbooks: xdg-mime, the program that decides what opens a file, is not installed.</translation>
    </message>
    <message>
        <source>Не удается найти программу для таблиц Excel: программа xdg-mime не ответила.</source>
        <translation>Cannot find a spreadsheet application for Excel workbooks: xdg-mime did not answer.</translation>
    </message>
    <message>
        <source>В системе не задана программа для таблиц Excel (.xlsx).</source>
        <translation>No spreadsheet application for Excel workbooks (.xlsx) is set on this system.</translation>
    </message>
    <message>
        <source>Программа для таблиц Excel (%1) не установлена.</source>
        <translation>The spreadsheet application for Excel workbooks (%1) is not installed.</translation>
    </message>
    <message>
        <source>Не удается запустить программу для таблиц Excel &quot;%1&quot;: не найден ее исполняемый файл &quot;%2&quot;.</source>
        <translation>Cannot start the spreadsheet application &quot;%1&quot;: its executable file &quot;%2&quot; was not found.</translation>
    </message>
    <message>
        <source>Не удается запустить программу для таблиц Excel &quot;%1&quot;.</source>
        <translation>Cannot start the spreadsheet application &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Неверная командная строка программы для таблиц Excel: %1</source>
        <translation>Invalid command line of the spreadsheet application: %1</translation>
    </message>
    <message>
        <source>Не задана командная строка программы для таблиц Excel &quot;%1&quot;.</source>
        <translation>The spreadsheet application &quot;%1&quot; has no command line.</translation>
    </message>
    <message>
        <source>

Сохранить таблицу в файл .xlsx, чтобы открыть ее в программе для таблиц позже или на другом компьютере?</source>
        <translation>

Save the table to an .xlsx file, to open it in a spreadsheet application later or on another computer?</translation>
    </message>
    <message>
        <source>Сохранение таблицы</source>
        <translation>Save table</translation>
    </message>
    <message>
        <source>Книги Excel (*.xlsx)</source>
        <translation>Excel workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Не удается создать файл таблицы: временная папка &quot;%1&quot; не существует.</source>
        <translation>Cannot create the table file: the temporary folder &quot;%1&quot; does not exist.</translation>
    </message>
    <message>
        <source>Не удается создать файл таблицы во временной папке &quot;%1&quot;: %2</source>
        <translation>Cannot create the table file in the temporary folder &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>fm::FileDialogFolders</name>
    <message>
        <source>Серии измерений</source>
        <translation>Measurement series</translation>
    </message>
</context>
<context>
    <name>fm::PollingSession</name>
    <message>
        <source>Драйвер весов не подключен.</source>
        <translation>The balance driver is not connected.</translation>
    </message>
    <message>
        <source>Нет показаний %1 раз подряд: %2</source>
        <translation>No reading %1 times in a row: %2</translation>
    </message>
    <message>
        <source>Весы не отвечают: нет показаний %1 раз подряд</source>
        <translation>The balance does not answer: no reading %1 times in a row</translation>
    </message>
    <message>
        <source>Опрос весов: измерений %1, время %2</source>
        <translation>Polling the balance: samples %1, time %2</translation>
    </message>
    <message>
        <source>, показание %1 г</source>
        <translation>, reading %1 g</translation>
    </message>
    <message>
        <source>, файл %1</source>
        <translation>, file %1</translation>
    </message>
    <message>
        <source>измерений %1</source>
        <translation>samples %1</translation>
    </message>
    <message>
        <source>, опросов без показания весов: %1</source>
        <translation>, polls without a balance reading: %1</translation>
    </message>
    <message>
        <source>Опрос остановлен (%1).</source>
        <translation>Polling stopped (%1).</translation>
    </message>
    <message>
        <source>Опрос остановлен. Серия (%1) сохранена не полностью: %2</source>
        <translation>Polling stopped. Series (%1) saved incompletely: %2</translation>
    </message>
    <message>
        <source>Опрос остановлен. Серия (%1) сохранена: %2</source>
        <translation>Polling stopped. Series (%1) saved: %2</translation>
    </message>
</context>
<context>
    <name>fm::RunFallmass</name>
    <message>
        <source>fallmass: --lang: язык «%1» неизвестен, возможны ru и en
</source>
        <translation>fallmass: --lang: unknown language &quot;%1&quot;, the choices are ru and en
</translation>
    </message>
</context>
</TS>
