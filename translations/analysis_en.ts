<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TCurveSizeDlg</name>
    <message>
        <source>Размер по кривой</source>
        <translation>Size from curve</translation>
    </message>
    <message>
        <source>Отсчетов: %1; вязкость %2 Па·с, плотность жидкости %3 кг/м³, вещества %4 кг/м³, высота %5 м; N = %6</source>
        <translation>Samples: %1; viscosity %2 Pa·s, liquid density %3 kg/m³, substance %4 kg/m³, height %5 m; N = %6</translation>
    </message>
    <message>
        <source>Сохранение графика</source>
        <translation>Save the chart</translation>
    </message>
</context>
<context>
    <name>TDlgCalcParam</name>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Количество точек</source>
        <translation>Number of points</translation>
    </message>
    <message>
        <source>Вязкость жидкости, Па</source>
        <translation>Liquid viscosity, Pa</translation>
    </message>
    <message>
        <source>Плотность жидкости, кг/м^3</source>
        <translation>Liquid density, kg/m^3</translation>
    </message>
    <message>
        <source>Плотность вещества, кг/м^3</source>
        <translation>Substance density, kg/m^3</translation>
    </message>
    <message>
        <source>Высота, м</source>
        <translation>Settling height, m</translation>
    </message>
    <message>
        <source>Температура воды, °C</source>
        <translation>Water temperature, °C</translation>
    </message>
</context>
<context>
    <name>TDlgCalcResult</name>
    <message>
        <source>Результаты расчета</source>
        <translation>Calculation results</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Таблица</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Интегральная кривая</source>
        <translation>Integral curve</translation>
    </message>
    <message>
        <source>Дифференциальная кривая</source>
        <translation>Differential curve</translation>
    </message>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
</context>
<context>
    <name>TGraphDlg</name>
    <message>
        <source>Графики</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Сохранение графиков</source>
        <translation>Save the charts</translation>
    </message>
</context>
<context>
    <name>TViewCalcDlg</name>
    <message>
        <source>Результаты расчета</source>
        <translation>Calculation results</translation>
    </message>
    <message>
        <source>Сохранение результатов в текстовом файле</source>
        <translation>Save the results as a text file</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>fm::Calculation</name>
    <message>
        <source>Неверный параметр!</source>
        <translation>Invalid parameter!</translation>
    </message>
    <message>
        <source>Для расчета нужно не менее 3 измерений</source>
        <translation>The calculation needs at least 3 samples</translation>
    </message>
    <message>
        <source>Нет данных!</source>
        <translation>No data!</translation>
    </message>
    <message>
        <source>Невозможно закончить расчет</source>
        <translation>Cannot finish the calculation</translation>
    </message>
    <message>
        <source>Расчет невозможен: время отсчета %1 меньше времени отсчета %2, а времена измерений должны возрастать.</source>
        <translation>Calculation impossible: the time of sample %1 is less than the time of sample %2, and the sample times must increase.</translation>
    </message>
</context>
<context>
    <name>fm::CurveFit</name>
    <message>
        <source>Слишком мало точек для подгонки кривой</source>
        <translation>Too few points to fit the curve</translation>
    </message>
    <message>
        <source>Времена отсчетов должны быть положительны и возрастать</source>
        <translation>The sample times must be positive and increasing</translation>
    </message>
    <message>
        <source>Параметры расчета не дают стоксовых диаметров</source>
        <translation>The calculation parameters give no Stokes diameters</translation>
    </message>
    <message>
        <source>Подгонка не сошлась</source>
        <translation>The fit did not converge</translation>
    </message>
</context>
<context>
    <name>fm::CurveFitPlot</name>
    <message>
        <source>Остатки, мг</source>
        <translation>Residuals, mg</translation>
    </message>
    <message>
        <source>t, с</source>
        <translation>t, s</translation>
    </message>
    <message>
        <source>M, г: измерения и кривая закона %1</source>
        <translation>M, g: samples and the curve of the law %1</translation>
    </message>
</context>
<context>
    <name>fm::CurveSizeText</name>
    <message>
        <source>серия коротка</source>
        <translation>series too short</translation>
    </message>
    <message>
        <source>не определен</source>
        <translation>not determined</translation>
    </message>
    <message>
        <source>Закон</source>
        <translation>Law</translation>
    </message>
    <message>
        <source>d10, мкм</source>
        <translation>d10, µm</translation>
    </message>
    <message>
        <source>d50, мкм</source>
        <translation>d50, µm</translation>
    </message>
    <message>
        <source>d90, мкм</source>
        <translation>d90, µm</translation>
    </message>
    <message>
        <source>d50: 95 %, мкм</source>
        <translation>d50: 95 %, µm</translation>
    </message>
    <message>
        <source>r50, мкм</source>
        <translation>r50, µm</translation>
    </message>
    <message>
        <source>СКО, г</source>
        <translation>RMS, g</translation>
    </message>
    <message>
        <source>не подобран: %1</source>
        <translation>not fitted: %1</translation>
    </message>
    <message>
        <source>Кривая не подобрана: %1</source>
        <translation>Curve not fitted: %1</translation>
    </message>
    <message>
        <source>Ни один закон не подобран.</source>
        <translation>No law was fitted.</translation>
    </message>
    <message>
        <source>Статистика не вычислена: %1</source>
        <translation>Statistics not computed: %1</translation>
    </message>
    <message>
        <source>Лучший закон (* в таблице): %1; диаметры Стокса, мкм:</source>
        <translation>Best law (* in the table): %1; Stokes diameters, µm:</translation>
    </message>
    <message>
        <source>Folk &amp; Ward: среднее %1 мкм (%2 phi, %3)</source>
        <translation>Folk &amp; Ward: mean %1 µm (%2 phi, %3)</translation>
    </message>
    <message>
        <source>  сортировка %1 phi (%2), асимметрия %3 (%4)</source>
        <translation>  sorting %1 phi (%2), skewness %3 (%4)</translation>
    </message>
    <message>
        <source>  эксцесс %1 (%2)</source>
        <translation>  kurtosis %1 (%2)</translation>
    </message>
    <message>
        <source>Udden-Wentworth, % массы:</source>
        <translation>Udden-Wentworth, % of mass:</translation>
    </message>
    <message>
        <source>Серия: оценки длины еще нет (мало отсчетов или нет массы на чашке)</source>
        <translation>Series: no estimate of its length yet (too few samples or no mass on the pan)</translation>
    </message>
    <message>
        <source>Серия: %1</source>
        <translation>Series: %1</translation>
    </message>
    <message>
        <source>Внимание: %1</source>
        <translation>Attention: %1</translation>
    </message>
</context>
<context>
    <name>fm::DistributionPlot</name>
    <message>
        <source>Интегральная кривая распределения</source>
        <translation>Integral distribution curve</translation>
    </message>
    <message>
        <source>d , мкм</source>
        <translation>d , µm</translation>
    </message>
    <message>
        <source>Дифференциальная кривая распределения</source>
        <translation>Differential distribution curve</translation>
    </message>
    <message>
        <source>P(d) , %/мкм</source>
        <translation>P(d) , %/µm</translation>
    </message>
</context>
<context>
    <name>fm::GrainClasses</name>
    <message>
        <source>глина</source>
        <translation>clay</translation>
    </message>
    <message>
        <source>очень мелкий алеврит</source>
        <translation>very fine silt</translation>
    </message>
    <message>
        <source>мелкий алеврит</source>
        <translation>fine silt</translation>
    </message>
    <message>
        <source>средний алеврит</source>
        <translation>medium silt</translation>
    </message>
    <message>
        <source>крупный алеврит</source>
        <translation>coarse silt</translation>
    </message>
    <message>
        <source>очень мелкий песок</source>
        <translation>very fine sand</translation>
    </message>
    <message>
        <source>мелкий песок</source>
        <translation>fine sand</translation>
    </message>
    <message>
        <source>средний песок</source>
        <translation>medium sand</translation>
    </message>
    <message>
        <source>крупный песок</source>
        <translation>coarse sand</translation>
    </message>
    <message>
        <source>очень крупный песок</source>
        <translation>very coarse sand</translation>
    </message>
    <message>
        <source>гравий</source>
        <translation>gravel</translation>
    </message>
    <message>
        <source>очень платикуртическое</source>
        <translation>very platykurtic</translation>
    </message>
    <message>
        <source>платикуртическое</source>
        <translation>platykurtic</translation>
    </message>
    <message>
        <source>мезокуртическое</source>
        <translation>mesokurtic</translation>
    </message>
    <message>
        <source>лептокуртическое</source>
        <translation>leptokurtic</translation>
    </message>
    <message>
        <source>очень лептокуртическое</source>
        <translation>very leptokurtic</translation>
    </message>
    <message>
        <source>крайне лептокуртическое</source>
        <translation>extremely leptokurtic</translation>
    </message>
    <message>
        <source>очень хорошая</source>
        <translation>very well sorted</translation>
    </message>
    <message>
        <source>хорошая</source>
        <translation>well sorted</translation>
    </message>
    <message>
        <source>умеренно хорошая</source>
        <translation>moderately well sorted</translation>
    </message>
    <message>
        <source>умеренная</source>
        <translation>moderately sorted</translation>
    </message>
    <message>
        <source>плохая</source>
        <translation>poorly sorted</translation>
    </message>
    <message>
        <source>очень плохая</source>
        <translation>very poorly sorted</translation>
    </message>
    <message>
        <source>крайне плохая</source>
        <translation>extremely poorly sorted</translation>
    </message>
    <message>
        <source>сильно положительная</source>
        <translation>strongly fine skewed</translation>
    </message>
    <message>
        <source>положительная</source>
        <translation>fine skewed</translation>
    </message>
    <message>
        <source>почти симметричная</source>
        <translation>near symmetrical</translation>
    </message>
    <message>
        <source>отрицательная</source>
        <translation>coarse skewed</translation>
    </message>
    <message>
        <source>сильно отрицательная</source>
        <translation>strongly coarse skewed</translation>
    </message>
</context>
<context>
    <name>fm::LawReport</name>
    <message>
        <source>Паpаметpы pаспpеделения по фоpмуле Годена</source>
        <translation>Distribution parameters by the Gaudin formula</translation>
    </message>
    <message>
        <source>Паpаметpы pаспpеделения по фоpмуле Розина-Раммлеpа</source>
        <translation>Distribution parameters by the Rosin-Rammler formula</translation>
    </message>
    <message>
        <source>Паpаметpы pаспpеделения по Hоpмальному закону</source>
        <translation>Distribution parameters by the Normal law</translation>
    </message>
    <message>
        <source>Паpаметpы pаспpеделения по Логаpифмически Hоpмальному закону</source>
        <translation>Distribution parameters by the Log-normal law</translation>
    </message>
    <message>
        <source>дифференциальная кривая описывается формулой</source>
        <translation>the differential curve is described by the formula</translation>
    </message>
    <message>
        <source>Медианный диаметр d50=</source>
        <translation>Median diameter d50=</translation>
    </message>
    <message>
        <source> мкм</source>
        <translation> µm</translation>
    </message>
    <message>
        <source>Интегральная оценка погрешности Q=</source>
        <translation>Integral error estimate Q=</translation>
    </message>
    <message>
        <source>Данные описываются фоpмулой Годена</source>
        <translation>The data follow the Gaudin formula</translation>
    </message>
    <message>
        <source>Данные описываются фоpмулой Розина-Раммлеpа</source>
        <translation>The data follow the Rosin-Rammler formula</translation>
    </message>
    <message>
        <source>Данные описываются Ноpмальным законом</source>
        <translation>The data follow the Normal law</translation>
    </message>
    <message>
        <source>Данные описываются Логаpифмически ноpмальным законом</source>
        <translation>The data follow the Log-normal law</translation>
    </message>
</context>
<context>
    <name>fm::PictureActions</name>
    <message>
        <source>Растры Windows (*.bmp)</source>
        <translation>Windows bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>fm::ReportFile</name>
    <message>
        <source>Перекодировка текста в Windows-1251 недоступна (iconv).</source>
        <translation>Text conversion to Windows-1251 is not available (iconv).</translation>
    </message>
    <message>
        <source>Строку нельзя записать в кодировке Windows-1251: %1</source>
        <translation>The line cannot be written in the Windows-1251 encoding: %1</translation>
    </message>
</context>
<context>
    <name>fm::ResultsTable</name>
    <message>
        <source>r, mkm</source>
        <translation>r, µm</translation>
    </message>
</context>
<context>
    <name>fm::RunPlanning</name>
    <message>
        <source>осаждение: прирост %1 %/мин</source>
        <translation>sedimentation: gain %1 %/min</translation>
    </message>
    <message>
        <source>, осели частицы от %1 мкм</source>
        <translation>, particles from %1 µm have settled</translation>
    </message>
    <message>
        <source>; серия коротка для расчета</source>
        <translation>; the series is too short for the calculation</translation>
    </message>
    <message>
        <source>; серия достаточна для расчета</source>
        <translation>; the series is long enough for the calculation</translation>
    </message>
    <message>
        <source>; серия достаточна для расчета при N от %1 (задано %2)</source>
        <translation>; the series is long enough for the calculation with N from %1 (set: %2)</translation>
    </message>
    <message>
        <source>; измерения редки для расчета: до половины массы %1 (нужно от %2)</source>
        <translation>; samples too sparse for the calculation: %1 before half the mass (%2 or more needed)</translation>
    </message>
    <message>
        <source>; измерения часты для расчета: до половины массы %1 (нужно не более %2)</source>
        <translation>; samples too dense for the calculation: %1 before half the mass (at most %2 needed)</translation>
    </message>
    <message>
        <source>; серия длиннее нужной: даже при N = 100 крупные частицы не разрешаются</source>
        <translation>; the series is longer than needed: even with N = 100 the coarse particles are not resolved</translation>
    </message>
</context>
<context>
    <name>fm::StokesLaw</name>
    <message>
        <source>Re = %1 при d = %2 мкм: закон Стокса неприменим</source>
        <translation>Re = %1 at d = %2 µm: Stokes&apos; law does not apply</translation>
    </message>
    <message>
        <source>d = %1 мкм: частицы мельче 1 мкм смещает броуновское движение, закон Стокса неточен</source>
        <translation>d = %1 µm: Brownian motion displaces particles finer than 1 µm, Stokes&apos; law is inexact</translation>
    </message>
</context>
<context>
    <name>fm::WaterProperties</name>
    <message>
        <source>Температура воды должна лежать в пределах от 5 до 40 °C</source>
        <translation>The water temperature must lie between 5 and 40 °C</translation>
    </message>
</context>
</TS>
