<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TMstWindow</name>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
</context>
<context>
    <name>TXYWindow</name>
    <message>
        <source>Координаты</source>
        <translation>Coordinates</translation>
    </message>
</context>
<context>
    <name>fm::CurveNote</name>
    <message>
        <source>Невозможно отобразить данные</source>
        <translation>Cannot display the data</translation>
    </message>
</context>
<context>
    <name>fm::PictureFiles</name>
    <message>
        <source>Не удается преобразовать рисунок %1 × %2 в формат %3.</source>
        <translation>Cannot convert the %1 × %2 picture to the %3 format.</translation>
    </message>
</context>
</TS>
