<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>fm::SimulatedWindow</name>
    <message>
        <source>Имитация весов</source>
        <translation>Simulated balance</translation>
    </message>
    <message>
        <source>Весы не подключены: это имитация. Кварцевый порошок (2650 кг/м³, логнормальное распределение размеров) оседает в воде по закону Стокса на чашку весов с высоты 0,1 м. Шум около 2 мг, дискретность 1 мг. Осаждение начинается заново при каждом пуске опроса.</source>
        <translation>No balance is connected: this is a simulation. A quartz powder (2650 kg/m³, log-normal size distribution) settles in water by Stokes&apos; law onto the balance pan from a height of 0.1 m. Noise about 2 mg, resolution 1 mg. Settling starts anew each time polling starts.</translation>
    </message>
    <message>
        <source>Тарировать</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Показание:</source>
        <translation>Reading:</translation>
    </message>
    <message>
        <source>Состояние:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Ускорение:</source>
        <translation>Speed-up:</translation>
    </message>
    <message>
        <source> г</source>
        <translation> g</translation>
    </message>
    <message>
        <source>осаждение не начато: пустая чашка</source>
        <translation>settling not started: empty pan</translation>
    </message>
    <message>
        <source>%1: %2 с осаждения</source>
        <translation>%1: %2 s of settling</translation>
    </message>
    <message>
        <source>опрос идёт</source>
        <translation>polling</translation>
    </message>
    <message>
        <source>опрос остановлен</source>
        <translation>polling stopped</translation>
    </message>
</context>
</TS>
