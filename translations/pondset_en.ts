<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>pondset::DriverFiles</name>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>файл обрезан, в нем нет всей библиотеки</source>
        <translation>the file is cut short, it does not hold the whole library</translation>
    </message>
    <message>
        <source>недостаточно памяти, чтобы прочитать сборку</source>
        <translation>not enough memory to read the build</translation>
    </message>
</context>
<context>
    <name>pondset::Makes</name>
    <message>
        <source>Shinko protocol: AJ, HT, HJR, HJ, CJ, SA/CA, ALE, LN, HG</source>
        <translation>Shinko protocol: AJ, HT, HJR, HJ, CJ, SA/CA, ALE, LN, HG</translation>
    </message>
    <message>
        <source>Simulated balance</source>
        <translation>Simulated balance</translation>
    </message>
    <message>
        <source>no balance: demonstration readings</source>
        <translation>no balance: demonstration readings</translation>
    </message>
</context>
<context>
    <name>pondset::Messages</name>
    <message>
        <source>Не удалось скопировать файл 
%1-&gt;%2!
</source>
        <translation>Could not copy the file 
%1-&gt;%2!
</translation>
    </message>
    <message>
        <source>Возможно Вы не обладаете правами администратора.
Попробуйте скопировать файл вручную.</source>
        <translation>Perhaps you do not have administrator rights.
Try to copy the file by hand.</translation>
    </message>
    <message>
        <source>На диске нет свободного места.</source>
        <translation>There is no free space on the disk.</translation>
    </message>
    <message>
        <source>Файл сборки драйвера не найден.</source>
        <translation>The driver build file was not found.</translation>
    </message>
    <message>
        <source>Сборка драйвера отклонена: %1.</source>
        <translation>The driver build was refused: %1.</translation>
    </message>
    <message>
        <source>Другой Pondset слишком долго устанавливает драйвер в эту папку; повторите установку позже.</source>
        <translation>Another Pondset has been installing a driver into this folder for too long; try the installation again later.</translation>
    </message>
    <message>
        <source>Установка прервана.</source>
        <translation>The installation was stopped.</translation>
    </message>
    <message>
        <source>
Установленный драйвер не изменен.</source>
        <translation>
The installed driver is unchanged.</translation>
    </message>
    <message>
        <source>Марка весов не выбрана.
Установленный драйвер не изменен.</source>
        <translation>No balance make was chosen.
The installed driver is unchanged.</translation>
    </message>
    <message>
        <source>Другой Pondset устанавливает драйвер; установка продолжится, когда он закончит.</source>
        <translation>Another Pondset is installing a driver; the installation will go on when it has finished.</translation>
    </message>
    <message>
        <source>Проверка сборки драйвера…</source>
        <translation>Checking the driver build…</translation>
    </message>
    <message>
        <source>Установка прерывается…</source>
        <translation>Stopping the installation…</translation>
    </message>
    <message>
        <source>pondset: --lang: язык «%1» неизвестен, возможны ru и en
</source>
        <translation>pondset: --lang: unknown language &quot;%1&quot;, possible are ru and en
</translation>
    </message>
</context>
<context>
    <name>pondset::TForm1</name>
    <message>
        <source>Active driver: none</source>
        <translation>Active driver: none</translation>
    </message>
    <message>
        <source>Active driver: not one of these builds</source>
        <translation>Active driver: not one of these builds</translation>
    </message>
    <message>
        <source>Active driver: %1</source>
        <translation>Active driver: %1</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
</context>
<context>
    <name>pondset::TrialLoad</name>
    <message>
        <source>сборка драйвера не загрузилась за %1 с</source>
        <translation>the driver build did not load within %1 s</translation>
    </message>
    <message>
        <source>программа проверки сборки %1 не найдена</source>
        <translation>the build checker %1 was not found</translation>
    </message>
    <message>
        <source>программа проверки сборки %1 не запускается: %2</source>
        <translation>the build checker %1 does not start: %2</translation>
    </message>
    <message>
        <source>недостаточно памяти для проверки сборки</source>
        <translation>not enough memory to check the build</translation>
    </message>
    <message>
        <source>загрузка сборки оборвалась сигналом %1 (%2)</source>
        <translation>loading the build was ended by signal %1 (%2)</translation>
    </message>
    <message>
        <source>сборка завершает процесс при загрузке</source>
        <translation>the build ends the process while it loads</translation>
    </message>
    <message>
        <source>проверка сборки завершилась с кодом %1</source>
        <translation>the check of the build ended with status %1</translation>
    </message>
    <message>
        <source>библиотека не загружается (%1)</source>
        <translation>the library does not load (%1)</translation>
    </message>
    <message>
        <source>в сборке нет функции %1</source>
        <translation>the build has no function %1</translation>
    </message>
    <message>
        <source>в сборке нет функций %1</source>
        <translation>the build has no functions %1</translation>
    </message>
    <message>
        <source>проверка сборки не назвала всех функций</source>
        <translation>the check of the build did not name all functions</translation>
    </message>
</context>
</TS>
