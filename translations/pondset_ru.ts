<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>pondset::DriverFiles</name>
    <message>
        <source>это не обычный файл</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>файл обрезан, в нем нет всей библиотеки</source>
        <translation>файл обрезан, в нем нет всей библиотеки</translation>
    </message>
    <message>
        <source>недостаточно памяти, чтобы прочитать сборку</source>
        <translation>недостаточно памяти, чтобы прочитать сборку</translation>
    </message>
</context>
<context>
    <name>pondset::Makes</name>
    <message>
        <source>Shinko protocol: AJ, HT, HJR, HJ, CJ, SA/CA, ALE, LN, HG</source>
        <translation>протокол Shinko: AJ, HT, HJR, HJ, CJ, SA/CA, ALE, LN, HG</translation>
    </message>
    <message>
        <source>Simulated balance</source>
        <translation>Имитатор весов</translation>
    </message>
    <message>
        <source>no balance: demonstration readings</source>
        <translation>без весов: демонстрационные показания</translation>
    </message>
</context>
<context>
    <name>pondset::Messages</name>
    <message>
        <source>Не удалось скопировать файл 
%1-&gt;%2!
</source>
        <translation>Не удалось скопировать файл 
%1-&gt;%2!
</translation>
    </message>
    <message>
        <source>Возможно Вы не обладаете правами администратора.
Попробуйте скопировать файл вручную.</source>
        <translation>Возможно Вы не обладаете правами администратора.
Попробуйте скопировать файл вручную.</translation>
    </message>
    <message>
        <source>На диске нет свободного места.</source>
        <translation>На диске нет свободного места.</translation>
    </message>
    <message>
        <source>Файл сборки драйвера не найден.</source>
        <translation>Файл сборки драйвера не найден.</translation>
    </message>
    <message>
        <source>Сборка драйвера отклонена: %1.</source>
        <translation>Сборка драйвера отклонена: %1.</translation>
    </message>
    <message>
        <source>Другой Pondset слишком долго устанавливает драйвер в эту папку; повторите установку позже.</source>
        <translation>Другой Pondset слишком долго устанавливает драйвер в эту папку; повторите установку позже.</translation>
    </message>
    <message>
        <source>Установка прервана.</source>
        <translation>Установка прервана.</translation>
    </message>
    <message>
        <source>
Установленный драйвер не изменен.</source>
        <translation>
Установленный драйвер не изменен.</translation>
    </message>
    <message>
        <source>Марка весов не выбрана.
Установленный драйвер не изменен.</source>
        <translation>Марка весов не выбрана.
Установленный драйвер не изменен.</translation>
    </message>
    <message>
        <source>Другой Pondset устанавливает драйвер; установка продолжится, когда он закончит.</source>
        <translation>Другой Pondset устанавливает драйвер; установка продолжится, когда он закончит.</translation>
    </message>
    <message>
        <source>Проверка сборки драйвера…</source>
        <translation>Проверка сборки драйвера…</translation>
    </message>
    <message>
        <source>Установка прерывается…</source>
        <translation>Установка прерывается…</translation>
    </message>
    <message>
        <source>pondset: --lang: язык «%1» неизвестен, возможны ru и en
</source>
        <translation>pondset: --lang: язык «%1» неизвестен, возможны ru и en
</translation>
    </message>
</context>
<context>
    <name>pondset::TForm1</name>
    <message>
        <source>Active driver: none</source>
        <translation>Установленный драйвер: нет</translation>
    </message>
    <message>
        <source>Active driver: not one of these builds</source>
        <translation>Установленный драйвер: не из этого списка</translation>
    </message>
    <message>
        <source>Active driver: %1</source>
        <translation>Установленный драйвер: %1</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Установить</translation>
    </message>
</context>
<context>
    <name>pondset::TrialLoad</name>
    <message>
        <source>сборка драйвера не загрузилась за %1 с</source>
        <translation>сборка драйвера не загрузилась за %1 с</translation>
    </message>
    <message>
        <source>программа проверки сборки %1 не найдена</source>
        <translation>программа проверки сборки %1 не найдена</translation>
    </message>
    <message>
        <source>программа проверки сборки %1 не запускается: %2</source>
        <translation>программа проверки сборки %1 не запускается: %2</translation>
    </message>
    <message>
        <source>недостаточно памяти для проверки сборки</source>
        <translation>недостаточно памяти для проверки сборки</translation>
    </message>
    <message>
        <source>загрузка сборки оборвалась сигналом %1 (%2)</source>
        <translation>загрузка сборки оборвалась сигналом %1 (%2)</translation>
    </message>
    <message>
        <source>сборка завершает процесс при загрузке</source>
        <translation>сборка завершает процесс при загрузке</translation>
    </message>
    <message>
        <source>проверка сборки завершилась с кодом %1</source>
        <translation>проверка сборки завершилась с кодом %1</translation>
    </message>
    <message>
        <source>библиотека не загружается (%1)</source>
        <translation>библиотека не загружается (%1)</translation>
    </message>
    <message>
        <source>в сборке нет функции %1</source>
        <translation>в сборке нет функции %1</translation>
    </message>
    <message>
        <source>в сборке нет функций %1</source>
        <translation>в сборке нет функций %1</translation>
    </message>
    <message>
        <source>проверка сборки не назвала всех функций</source>
        <translation>проверка сборки не назвала всех функций</translation>
    </message>
</context>
</TS>
