<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>fm::BalanceProtocol</name>
    <message>
        <source>ошибка связи (E00): проверьте скорость и чётность</source>
        <translation>communication error (E00): check the baud rate and parity</translation>
    </message>
    <message>
        <source>весы не знают команду (E01)</source>
        <translation>the balance does not know the command (E01)</translation>
    </message>
    <message>
        <source>весы не готовы (E02)</source>
        <translation>the balance is not ready (E02)</translation>
    </message>
    <message>
        <source>весы не дождались конца команды (E03)</source>
        <translation>the balance did not get the end of the command in time (E03)</translation>
    </message>
    <message>
        <source>слишком длинная команда (E04)</source>
        <translation>command too long (E04)</translation>
    </message>
    <message>
        <source>вес не успокоился: тарирование или обнуление невозможно (E11)</source>
        <translation>the weight did not settle: cannot tare or zero (E11)</translation>
    </message>
    <message>
        <source>значение вне диапазона (E17)</source>
        <translation>value out of range (E17)</translation>
    </message>
    <message>
        <source>весы сообщили об ошибке %1</source>
        <translation>the balance reported error %1</translation>
    </message>
    <message>
        <source>недогрузка весов (OL)</source>
        <translation>balance underload (OL)</translation>
    </message>
    <message>
        <source>перегрузка весов (OL)</source>
        <translation>balance overload (OL)</translation>
    </message>
    <message>
        <source>весы считают штуки, а не взвешивают: переключите их на граммы</source>
        <translation>the balance is counting pieces, not weighing: switch it to grams</translation>
    </message>
    <message>
        <source>в ответе весов нет единицы: %1</source>
        <translation>no unit in the balance reply: %1</translation>
    </message>
    <message>
        <source>нечитаемый ответ весов</source>
        <translation>unreadable balance reply</translation>
    </message>
    <message>
        <source>пустая строка от весов</source>
        <translation>empty line from the balance</translation>
    </message>
    <message>
        <source>ошибка весов: %1</source>
        <translation>balance error: %1</translation>
    </message>
    <message>
        <source>единица «%1» не читается: переключите весы на граммы (г, кг или мг)</source>
        <translation>unit &quot;%1&quot; cannot be read: switch the balance to grams (g, kg or mg)</translation>
    </message>
    <message>
        <source>перегрузка</source>
        <translation>overload</translation>
    </message>
    <message>
        <source>недогрузка</source>
        <translation>underload</translation>
    </message>
    <message>
        <source>весы заняты или вес не успокоился</source>
        <translation>the balance is busy or the weight did not settle</translation>
    </message>
    <message>
        <source>%1 не выполнено: %2</source>
        <translation>%1 not done: %2</translation>
    </message>
    <message>
        <source>весы не знают команду (ES)</source>
        <translation>the balance does not know the command (ES)</translation>
    </message>
    <message>
        <source>весы получили команду с ошибкой (ET): проверьте скорость и чётность</source>
        <translation>the balance received a garbled command (ET): check the baud rate and parity</translation>
    </message>
    <message>
        <source>весы не могут выполнить команду (EL)</source>
        <translation>the balance cannot carry out the command (EL)</translation>
    </message>
    <message>
        <source>весы не ответили на запрос %1</source>
        <translation>the balance did not answer the request %1</translation>
    </message>
    <message>
        <source>тарирование</source>
        <translation>tare</translation>
    </message>
    <message>
        <source>обнуление</source>
        <translation>zero</translation>
    </message>
    <message>
        <source>весы заняты или вес не успокоился (S I)</source>
        <translation>the balance is busy or the weight did not settle (S I)</translation>
    </message>
    <message>
        <source>перегрузка весов (S +)</source>
        <translation>balance overload (S +)</translation>
    </message>
    <message>
        <source>недогрузка весов (S -)</source>
        <translation>balance underload (S -)</translation>
    </message>
    <message>
        <source>весы не приняли команду (ES)</source>
        <translation>the balance did not accept the command (ES)</translation>
    </message>
    <message>
        <source>перегрузка весов (%1)</source>
        <translation>balance overload (%1)</translation>
    </message>
    <message>
        <source>недогрузка весов (%1)</source>
        <translation>balance underload (%1)</translation>
    </message>
    <message>
        <source>весы калибруются (%1)</source>
        <translation>the balance is calibrating (%1)</translation>
    </message>
    <message>
        <source>состояние весов: %1</source>
        <translation>balance state: %1</translation>
    </message>
    <message>
        <source>весы прислали не вес, а «%1»: включите режим взвешивания</source>
        <translation>the balance sent &quot;%1&quot; instead of a weight: switch on weighing mode</translation>
    </message>
    <message>
        <source>вес нестабилен, а единицу весы показывают только у стабильного веса: показание будет после первого стабильного</source>
        <translation>the weight is unstable, and the balance shows the unit only with a stable weight: a reading comes after the first stable one</translation>
    </message>
    <message>
        <source>перегрузка или недогрузка весов (ошибка данных)</source>
        <translation>balance overload or underload (data error)</translation>
    </message>
    <message>
        <source>весы отвергли команду (NAK)</source>
        <translation>the balance rejected the command (NAK)</translation>
    </message>
    <message>
        <source>весы не приняли команду (E01)</source>
        <translation>the balance did not accept the command (E01)</translation>
    </message>
    <message>
        <source>тарирование или обнуление невозможно (E04)</source>
        <translation>cannot tare or zero (E04)</translation>
    </message>
</context>
<context>
    <name>fm::ProbeRun</name>
    <message>
        <source>%1 бод, %2%3%4</source>
        <translation>%1 baud, %2%3%4</translation>
    </message>
    <message>
        <source>порт не выбран</source>
        <translation>no port selected</translation>
    </message>
    <message>
        <source>для этих весов определение не предусмотрено</source>
        <translation>this balance has no detection of its settings</translation>
    </message>
    <message>
        <source>порт %1 не открывается: %2</source>
        <translation>port %1 does not open: %2</translation>
    </message>
    <message>
        <source>определение остановлено</source>
        <translation>detection stopped</translation>
    </message>
    <message>
        <source>весы не ответили ни при одной из настроек (%1): проверьте кабель, порт и что весы включены</source>
        <translation>the balance did not answer at any of the settings (%1): check the cable, the port and that the balance is switched on</translation>
    </message>
</context>
<context>
    <name>fm::SerialBalance</name>
    <message>
        <source>весы прислали слишком длинную строку без конца строки</source>
        <translation>the balance sent a line too long without a line end</translation>
    </message>
    <message>
        <source>пустая строка от весов</source>
        <translation>empty line from the balance</translation>
    </message>
    <message>
        <source>%1 (команда %2)</source>
        <translation>%1 (command %2)</translation>
    </message>
    <message>
        <source>весы не ответили вовремя</source>
        <translation>the balance did not answer in time</translation>
    </message>
    <message>
        <source>весы не подтвердили команду %1</source>
        <translation>the balance did not confirm the command %1</translation>
    </message>
    <message>
        <source>соединение не открыто: опрос не запущен</source>
        <translation>connection not open: polling has not started</translation>
    </message>
    <message>
        <source>весы отвечают медленно: на запрос веса не осталось времени</source>
        <translation>the balance answers slowly: no time left to ask for the weight</translation>
    </message>
    <message>
        <source>ответ весов не пришёл целиком вовремя</source>
        <translation>the balance reply did not arrive whole in time</translation>
    </message>
    <message>
        <source>весы ещё не ответили на прежнюю команду</source>
        <translation>the balance has not yet answered the previous command</translation>
    </message>
    <message>
        <source>весы вместо веса подтвердили команду</source>
        <translation>the balance confirmed a command instead of sending a weight</translation>
    </message>
    <message>
        <source>Порт %1 занят другой программой (другим окном Fallmass?): закройте её или выберите другой порт</source>
        <translation>Port %1 is in use by another program (another Fallmass window?): close it or choose another port</translation>
    </message>
    <message>
        <source>последовательный порт не найден: подключите весы или выберите порт</source>
        <translation>no serial port found: connect the balance or choose a port</translation>
    </message>
    <message>
        <source>порт %1 не открывается: %2</source>
        <translation>port %1 does not open: %2</translation>
    </message>
    <message>
        <source>связь с весами через %1 потеряна: %2</source>
        <translation>connection to the balance through %1 lost: %2</translation>
    </message>
</context>
<context>
    <name>fm::SerialWindow</name>
    <message>
        <source>Весы %1</source>
        <translation>%1 balance</translation>
    </message>
    <message>
        <source>Драйвер весов %1 (RS-232 или USB)</source>
        <translation>%1 balance driver (RS-232 or USB)</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>чёт</source>
        <translation>even</translation>
    </message>
    <message>
        <source>нечёт</source>
        <translation>odd</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Скорость, бод:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Биты данных:</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <source>Чётность:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>Стоп-биты:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>Управление потоком:</source>
        <translation>Flow control:</translation>
    </message>
    <message>
        <source>Определить</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>Подобрать скорость и чётность, при которых весы отвечают (до 10 с)</source>
        <translation>Find the baud rate and parity at which the balance answers (up to 10 s)</translation>
    </message>
    <message>
        <source>Показание:</source>
        <translation>Reading:</translation>
    </message>
    <message>
        <source>Связь:</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>Сбой:</source>
        <translation>Fault:</translation>
    </message>
    <message>
        <source>Тарировать</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Обнулить</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>Во время опроса весов определять настройки нельзя: сначала «Стоп»</source>
        <translation>The settings cannot be detected while the balance is polled: first &quot;Stop&quot;</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Определяю настройки порта %1...</source>
        <translation>Detecting the settings of port %1...</translation>
    </message>
    <message>
        <source>Весы ответили при %1: «%2». Нажмите «Применить».</source>
        <translation>The balance answered at %1: &quot;%2&quot;. Press &quot;Apply&quot;.</translation>
    </message>
    <message>
        <source>%1 г, %2</source>
        <translation>%1 g, %2</translation>
    </message>
    <message>
        <source>стабильно</source>
        <translation>stable</translation>
    </message>
    <message>
        <source>нестабильно</source>
        <translation>unstable</translation>
    </message>
    <message>
        <source>нет показания</source>
        <translation>no reading</translation>
    </message>
    <message>
        <source>порт %1 открыт</source>
        <translation>port %1 open</translation>
    </message>
    <message>
        <source>порт закрыт</source>
        <translation>port closed</translation>
    </message>
    <message>
        <source>нет (прежних сбоев: %1)</source>
        <translation>none (earlier faults: %1)</translation>
    </message>
    <message>
        <source>%1 (всего сбоев: %2)</source>
        <translation>%1 (faults in all: %2)</translation>
    </message>
</context>
</TS>
