<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>fm::ArithmeticError</name>
    <message>
        <source>Деление на ноль</source>
        <translation>Division by zero</translation>
    </message>
    <message>
        <source>Недопустимая арифметическая операция</source>
        <translation>Invalid arithmetic operation</translation>
    </message>
    <message>
        <source>Переполнение: число слишком велико</source>
        <translation>Overflow: the number is too large</translation>
    </message>
</context>
<context>
    <name>fm::FileError</name>
    <message>
        <source>Не удалось записать файл &quot;%1&quot;: %2.</source>
        <translation>Could not write file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>на диске нет свободного места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>папка не существует</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>файл слишком большой (превышен допустимый размер файла)</source>
        <translation>the file is too large (the file size limit is exceeded)</translation>
    </message>
    <message>
        <source>под этим именем находится папка</source>
        <translation>a folder has this name</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода устройства</source>
        <translation>device input/output error</translation>
    </message>
    <message>
        <source>у канала или устройства нет получателя</source>
        <translation>the pipe or device has no reader</translation>
    </message>
    <message>
        <source>получатель закрыл канал</source>
        <translation>the reader closed the pipe</translation>
    </message>
    <message>
        <source>слишком много символических ссылок подряд</source>
        <translation>too many symbolic links in a row</translation>
    </message>
    <message>
        <source>файл занят выполняемой программой</source>
        <translation>the file is a running program</translation>
    </message>
    <message>
        <source>файл с этим именем появился во время записи</source>
        <translation>a file with this name appeared during the write</translation>
    </message>
    <message>
        <source>файл сменился или пропал во время записи</source>
        <translation>the file changed or disappeared during the write</translation>
    </message>
    <message>
        <source>ошибка %1</source>
        <translation>error %1</translation>
    </message>
</context>
<context>
    <name>fm::IntervalCut</name>
    <message>
        <source>Неверное число измерений в записи: %1. Оно должно быть от 0 до %2.</source>
        <translation>Wrong number of samples in the record: %1. It must be from 0 to %2.</translation>
    </message>
    <message>
        <source>Выбор интервала невозможен: время отсчета %1 не является числом. Данные не изменены.</source>
        <translation>Cannot select the interval: the time of sample %1 is not a number. The data are unchanged.</translation>
    </message>
    <message>
        <source>Выбор интервала невозможен: время отсчета %1 бесконечно. Данные не изменены.</source>
        <translation>Cannot select the interval: the time of sample %1 is infinite. The data are unchanged.</translation>
    </message>
</context>
<context>
    <name>fm::MeasureFiles</name>
    <message>
        <source>файл не найден</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>нет прав на чтение</source>
        <translation>no permission to read</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>это именованный канал, а не файл с данными</source>
        <translation>it is a named pipe, not a data file</translation>
    </message>
    <message>
        <source>это сокет, а не файл с данными</source>
        <translation>it is a socket, not a data file</translation>
    </message>
    <message>
        <source>это устройство, а не файл с данными</source>
        <translation>it is a device, not a data file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>Не удается открыть файл &quot;%1&quot;: %2</source>
        <translation>Cannot open file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка чтения файла &quot;%1&quot;: %2</source>
        <translation>Error reading file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не является файлом измерения: число отсчетов %2 вне пределов от 0 до %3. Данные не изменены.</source>
        <translation>File &quot;%1&quot; is not a measurement file: the number of samples %2 is outside 0 to %3. The data are unchanged.</translation>
    </message>
    <message>
        <source>время</source>
        <translation>time</translation>
    </message>
    <message>
        <source>масса</source>
        <translation>mass</translation>
    </message>
    <message>
        <source>не число (NaN)</source>
        <translation>not a number (NaN)</translation>
    </message>
    <message>
        <source>бесконечность</source>
        <translation>infinite</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не открыт: в отсчете %2 %3 — %4. Такой ряд нельзя показать и рассчитать. Данные не изменены.</source>
        <translation>File &quot;%1&quot; not opened: in sample %2 the %3 is %4. Such a series cannot be shown or calculated. The data are unchanged.</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не сохранен: сохраняются файлы двух видов, файл измерения (.dat) и текстовый файл (.txt). Выберите имя с одним из этих расширений.</source>
        <translation>File &quot;%1&quot; not saved: two kinds of file are saved, the measurement file (.dat) and the text file (.txt). Choose a name with one of these extensions.</translation>
    </message>
</context>
<context>
    <name>fm::MeasureJournal</name>
    <message>
        <source>все подходящие имена файлов заняты</source>
        <translation>every suitable file name is taken</translation>
    </message>
    <message>
        <source>не удается создать папку %1</source>
        <translation>cannot create folder %1</translation>
    </message>
    <message>
        <source>не удается создать файл %1</source>
        <translation>cannot create file %1</translation>
    </message>
    <message>
        <source>не удается записать файл %1</source>
        <translation>cannot write file %1</translation>
    </message>
    <message>
        <source>Серия не сохраняется на диске: %1, %2. Опрос весов продолжается.</source>
        <translation>The series is not being saved on disk: %1, %2. Polling the balance goes on.</translation>
    </message>
</context>
<context>
    <name>fm::Prompts</name>
    <message>
        <source>Неизвестная ошибка.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>fm::ProtectedFolder</name>
    <message>
        <source>Файл &quot;%1&quot; не перезаписан: он лежит в папке архива измерений, где ни один файл не заменяется. Сохраните под другим именем или в другую папку.</source>
        <translation>File &quot;%1&quot; not overwritten: it is in the measurement archive folder, where no file is replaced. Save under another name or in another folder.</translation>
    </message>
</context>
<context>
    <name>fm::SmoothingWeight</name>
    <message>
        <source>&quot;%1&quot; не является целым числом. Вес сглаживания R должен быть целым числом, например 10.</source>
        <translation>&quot;%1&quot; is not a whole number. The smoothing weight R must be a whole number, for example 10.</translation>
    </message>
    <message>
        <source>Вес сглаживания R не может быть отрицательным (%1).</source>
        <translation>The smoothing weight R cannot be negative (%1).</translation>
    </message>
</context>
<context>
    <name>fm::Workbook</name>
    <message>
        <source>Измерение № %1: значение не является конечным числом, его нельзя записать в таблицу.</source>
        <translation>Sample no. %1: the value is not a finite number; it cannot be written into the table.</translation>
    </message>
    <message>
        <source>Таблица слишком велика для файла Excel.</source>
        <translation>The table is too large for an Excel file.</translation>
    </message>
    <message>
        <source>Не удается сжать данные таблицы.</source>
        <translation>Cannot compress the table data.</translation>
    </message>
    <message>
        <source>Не удается сжать данные таблицы: не хватает памяти.</source>
        <translation>Cannot compress the table data: not enough memory.</translation>
    </message>
    <message>
        <source>Число измерений не может быть отрицательным.</source>
        <translation>The number of samples cannot be negative.</translation>
    </message>
</context>
</TS>
