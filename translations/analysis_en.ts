<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TCurveSizeDlg</name>
    <message>
        <source>Размер по кривой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отсчетов: %1; вязкость %2 Па·с, плотность жидкости %3 кг/м³, вещества %4 кг/м³, высота %5 м; N = %6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранение графика</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
