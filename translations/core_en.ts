<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>fm::ArithmeticError</name>
    <message>
        <source>Деление на ноль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимая арифметическая операция</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Переполнение: число слишком велико</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>fm::FileError</name>
    <message>
        <source>Не удалось записать файл &quot;%1&quot;: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на диске нет свободного места</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>папка не существует</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл слишком большой (превышен допустимый размер файла)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>под этим именем находится папка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ошибка ввода-вывода устройства</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>у канала или устройства нет получателя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>получатель закрыл канал</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>слишком много символических ссылок подряд</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл занят выполняемой программой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл с этим именем появился во время записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл сменился или пропал во время записи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ошибка %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>fm::ProtectedFolder</name>
    <message>
        <source>Файл &quot;%1&quot; не перезаписан: он лежит в папке архива измерений, где ни один файл не заменяется. Сохраните под другим именем или в другую папку.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
