<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>fm::cli::Options</name>
    <message>
        <source>%1: &apos;%2&apos; не число с десятичным разделителем &apos;%3&apos;</source>
        <translation>%1: &apos;%2&apos; is not a number with the decimal separator &apos;%3&apos;</translation>
    </message>
    <message>
        <source>--interval: ожидается НАЧ:КОН, задано &apos;%1&apos;</source>
        <translation>--interval: expected FROM:TO, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--interval: доли должны удовлетворять 0 &lt;= НАЧ &lt;= КОН &lt;= 1, задано &apos;%1&apos;</source>
        <translation>--interval: the fractions must satisfy 0 &lt;= FROM &lt;= TO &lt;= 1, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--size: ожидается ШxВ в пикселях, задано &apos;%1&apos;</source>
        <translation>--size: expected WxH in pixels, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--size: ширина графика %1..%2, высота %3..%4 пикселей, задано &apos;%5&apos;</source>
        <translation>--size: chart width %1..%2, height %3..%4 pixels, given &apos;%5&apos;</translation>
    </message>
    <message>
        <source>у параметра %1 нет значения</source>
        <translation>option %1 has no value</translation>
    </message>
    <message>
        <source>у параметра %1 пустое значение</source>
        <translation>option %1 has an empty value</translation>
    </message>
    <message>
        <source>параметр %1 не принимает значения</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>--separator: ожидается &apos;.&apos; или &apos;,&apos;, задано &apos;%1&apos;</source>
        <translation>--separator: expected &apos;.&apos; or &apos;,&apos;, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--lang: ожидается ru или en, задано &apos;%1&apos;</source>
        <translation>--lang: expected ru or en, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>неизвестный параметр %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>--water-temperature задает вязкость и плотность жидкости: --viscosity и --liquid-density с ним не указываются</source>
        <translation>--water-temperature sets the liquid&apos;s viscosity and density: --viscosity and --liquid-density are not given with it</translation>
    </message>
    <message>
        <source>--water-temperature: ожидается температура воды от 5 до 40 °C, задано &apos;%1&apos;</source>
        <translation>--water-temperature: expected a water temperature from 5 to 40 °C, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--points: ожидается целое число, задано &apos;%1&apos;</source>
        <translation>--points: expected a whole number, given &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--mode: неизвестный режим рисования &apos;%1&apos;</source>
        <translation>--mode: unknown drawing mode &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--mode и --size относятся к --chart, а он не задан</source>
        <translation>--mode and --size belong to --chart, which is not given</translation>
    </message>
    <message>
        <source>--test-example заменяет файлы измерений: задайте что-то одно</source>
        <translation>--test-example replaces the measurement files: give one or the other</translation>
    </message>
    <message>
        <source>не задан файл измерений</source>
        <translation>no measurement file given</translation>
    </message>
    <message>
        <source>при нескольких входных файлах имя каждого выходного файла должно содержать %f (имя входного файла)</source>
        <translation>with several input files every output file name must hold %f (the input file&apos;s name)</translation>
    </message>
    <message>
        <source>Использование: fallmass-analyze [параметры] ФАЙЛ.dat...
               fallmass-analyze [параметры] --test-example
</source>
        <translation>Usage: fallmass-analyze [options] FILE.dat...
       fallmass-analyze [options] --test-example
</translation>
    </message>
    <message>
        <source>Подробнее: fallmass-analyze --help
</source>
        <translation>More: fallmass-analyze --help
</translation>
    </message>
    <message>
        <source>fallmass-analyze (Fallmass %1) читает файлы измерений Fallmass, по желанию обрезает
и сглаживает каждую серию, выполняет расчет седиментации и подбор законов распределения
и записывает таблицу результатов, отчет, рисунок распределения и выгрузки, как Fallmass.

Параметры расчета (заменяют взятые из файла; числа пишутся с десятичным разделителем):
  --points N              число точек, приводится к 2..100
  --viscosity V           вязкость жидкости, Па·с
  --liquid-density D      плотность жидкости, кг/м³
  --substance-density D   плотность вещества, кг/м³
  --height H              высота осаждения, м
  --water-temperature T   жидкость — вода при T °C (5..40): вязкость и плотность по температуре

Подготовка серии:
  --interval НАЧ:КОН      обрезать до долей НАЧ..КОН (0..1) диапазона времени, время сдвигается
  --smooth R              затем сгладить массы с целым весом R

Вывод:
  --separator C           десятичный разделитель, &apos;.&apos; или &apos;,&apos; (по умолчанию региональный)
  --lang ru|en            язык сообщений, справки, отчета и таблицы (по умолчанию из
                          fallmass.conf, иначе по локали)
  --json                  по одному объекту JSON на файл вместо текста
  --report F              отчет (Windows-1251, CR LF)
  --picture F.bmp         рисунок распределения (BMP 600 x 350)
  --table F.csv           таблица результатов
  --xlsx F                серия как рабочая книга
  --txt F                 серия как текстовая выгрузка
  --dat F                 серия и параметры как файл измерений
  --chart F.bmp|F.png     серия, нарисованная как на графике главного окна
  --mode РЕЖИМ            режим рисования графика (ByLine, ByMultiLine, BySplineStrain,
                          BySplineSmooth, ByHistogram, BySpline2P, BySpline3P, ByLagrang;
                          по умолчанию ByMultiLine)
  --size ШxВ              размер графика в пикселях (по умолчанию 450x220)
  --summary F.csv         при нескольких файлах: сводная таблица в CSV
  --test-example          анализировать встроенный тестовый пример (600 измерений) вместо файлов
  -h, --help              эта справка
  --version               версия программы

При нескольких файлах имя каждого выходного файла должно содержать %f, имя входного файла.
Выходные файлы записываются целиком или не записываются: при неудаче старый файл остается.
Вывод, совпадающий с входным файлом или с другим выводом, выводы с %f у входных файлов
с одинаковым именем и выводы, кроме --dat, с именем *.dat отклоняются до всякой записи.

Код завершения: 0 отчет получен, 1 расчет закончился ошибкой, 2 ошибка в командной строке,
3 файл (или стандартный вывод) не удалось прочитать или записать.
</source>
        <translation>fallmass-analyze (Fallmass %1) reads Fallmass measurement files, optionally cuts
and smooths each series, runs the sedimentation calculation and the fitting of distribution laws
and writes the results table, the report, the distribution picture and the exports, as Fallmass does.

Calculation parameters (replace those taken from the file; numbers use the decimal separator):
  --points N              number of points, brought into 2..100
  --viscosity V           liquid viscosity, Pa·s
  --liquid-density D      liquid density, kg/m³
  --substance-density D   substance density, kg/m³
  --height H              settling height, m
  --water-temperature T   the liquid is water at T °C (5..40): viscosity and density from the temperature

Preparing the series:
  --interval FROM:TO      cut to the fractions FROM..TO (0..1) of the time range, the time is shifted
  --smooth R              then smooth the masses with the whole weight R

Output:
  --separator C           decimal separator, &apos;.&apos; or &apos;,&apos; (default: the regional one)
  --lang ru|en            language of the messages, the help, the report and the table (default: from
                          fallmass.conf, else from the locale)
  --json                  one JSON object per file in place of the text
  --report F              report (Windows-1251, CR LF)
  --picture F.bmp         distribution picture (BMP 600 x 350)
  --table F.csv           results table
  --xlsx F                the series as a workbook
  --txt F                 the series as a text export
  --dat F                 the series and the parameters as a measurement file
  --chart F.bmp|F.png     the series drawn as the main window&apos;s chart draws it
  --mode MODE             chart drawing mode (ByLine, ByMultiLine, BySplineStrain,
                          BySplineSmooth, ByHistogram, BySpline2P, BySpline3P, ByLagrang;
                          default ByMultiLine)
  --size WxH              chart size in pixels (default 450x220)
  --summary F.csv         with several files: the summary table as CSV
  --test-example          analyse the built-in test example (600 samples) in place of files
  -h, --help              this help
  --version               the program&apos;s version

With several files every output file name must hold %f, the input file&apos;s name.
Output files are written whole or not at all: on a failure the old file stays.
An output that is the input file or another output, outputs with %f for input files
of the same name, and outputs other than --dat named *.dat are refused before anything is written.

Exit status: 0 report produced, 1 the calculation ended with an error, 2 error in the command line,
3 a file (or standard output) could not be read or written.
</translation>
    </message>
</context>
<context>
    <name>fm::cli::Outputs</name>
    <message>
        <source>у входных файлов &quot;%1&quot; и &quot;%2&quot; одно и то же имя &quot;%3&quot;: их выходные файлы с %f совпали бы</source>
        <translation>input files &quot;%1&quot; and &quot;%2&quot; have the same name &quot;%3&quot;: their output files with %f would be one</translation>
    </message>
    <message>
        <source>%1 %2: расширение .dat оставлено файлам измерений, выберите для этого вывода другое имя</source>
        <translation>%1 %2: the extension .dat is kept for measurement files, choose another name for this output</translation>
    </message>
    <message>
        <source>%1 %2: это входной файл %3, он был бы перезаписан</source>
        <translation>%1 %2: this is the input file %3, it would be overwritten</translation>
    </message>
    <message>
        <source>%1 %2 и %3 %4: это один и тот же файл</source>
        <translation>%1 %2 and %3 %4: this is one and the same file</translation>
    </message>
</context>
<context>
    <name>fm::cli::Program</name>
    <message>
        <source>не удалось записать стандартный вывод: %1.</source>
        <translation>could not write standard output: %1.</translation>
    </message>
</context>
<context>
    <name>fm::cli::SeriesChart</name>
    <message>
        <source>Невозможно отобразить данные</source>
        <translation>Cannot display the data</translation>
    </message>
</context>
</TS>
