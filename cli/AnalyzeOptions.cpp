// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AnalyzeOptions.h"

#include "analysis/Sedimentation.h"
#include "analysis/WaterProperties.h"
#include "numeric/NumberText.h"
#include "record/SmoothingWeight.h"

#include <array>
#include <charconv>
#include <string_view>

namespace fm::cli {

namespace {

constexpr std::array<std::pair<TSCDrawing, const char*>, 8> ModeNames = {{
    {TSCDrawing::ByLine, "ByLine"},
    {TSCDrawing::ByMultiLine, "ByMultiLine"},
    {TSCDrawing::BySplineStrain, "BySplineStrain"},
    {TSCDrawing::BySplineSmooth, "BySplineSmooth"},
    {TSCDrawing::ByHistogram, "ByHistogram"},
    {TSCDrawing::BySpline2P, "BySpline2P"},
    {TSCDrawing::BySpline3P, "BySpline3P"},
    {TSCDrawing::ByLagrang, "ByLagrang"},
}};

std::optional<int> parseWhole(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

double parseFraction(std::string_view text, char sep, const std::string& option)
{
    const std::optional<double> value = ParseNumber(text, sep);
    if (!value)
        throw UsageError(option + ": '" + std::string(text) + "' не число с десятичным разделителем '" +
                         std::string(1, sep) + "'");
    return *value;
}

IntervalFractions parseInterval(const std::string& text, char sep)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw UsageError("--interval: ожидается НАЧ:КОН, задано '" + text + "'");
    const std::string_view view(text);
    IntervalFractions f{parseFraction(view.substr(0, colon), sep, "--interval"),
                        parseFraction(view.substr(colon + 1), sep, "--interval")};
    if (!(0.0 <= f.lower && f.lower <= f.upper && f.upper <= 1.0))
        throw UsageError("--interval: доли должны удовлетворять 0 <= НАЧ <= КОН <= 1, задано '" + text + "'");
    return f;
}

ChartSize parseSize(const std::string& text)
{
    const size_t x = text.find_first_of("xX");
    const std::optional<int> w = x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(0, x));
    const std::optional<int> h = x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(x + 1));
    if (!w || !h)
        throw UsageError("--size: ожидается ШxВ в пикселях, задано '" + text + "'");
    if (*w < MinChartWidth || *h < MinChartHeight || *w > MaxChartSide || *h > MaxChartSide)
        throw UsageError("--size: ширина графика " + std::to_string(MinChartWidth) + ".." +
                         std::to_string(MaxChartSide) + ", высота " + std::to_string(MinChartHeight) + ".." +
                         std::to_string(MaxChartSide) + " пикселей, задано '" + text + "'");
    return {*w, *h};
}

bool perInputOutputWithoutPlaceholder(const OutputFiles& o)
{
    for (const std::string* name : {&o.report, &o.picture, &o.table, &o.xlsx, &o.txt, &o.dat, &o.chart})
        if (!name->empty() && ExpandOutputName(*name, "a") == ExpandOutputName(*name, "b"))
            return true;
    return false;
}

}  // namespace

std::optional<TSCDrawing> DrawingModeFromName(const std::string& name)
{
    for (const auto& [mode, text] : ModeNames)
        if (name == text)
            return mode;
    return std::nullopt;
}

const char* DrawingModeName(TSCDrawing mode)
{
    for (const auto& [m, text] : ModeNames)
        if (m == mode)
            return text;
    return "ByLine";
}

std::string ExpandOutputName(const std::string& pattern, const std::string& baseName)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'f' || pattern[i + 1] == '%')) {
            out += pattern[i + 1] == 'f' ? baseName : std::string("%");
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

AnalyzeOptions ParseAnalyzeOptions(const std::vector<std::string>& args, char regionalSeparator)
{
    AnalyzeOptions o;
    o.separator = regionalSeparator;
    // Values are kept as texts first: the separator may come after the options that use it.
    std::optional<std::string> intervalText, smoothText, sizeText, modeText, waterText;
    bool chartOptionWithoutChart = false;

    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        auto value = [&]() -> std::string {
            if (!inlineValue && i + 1 >= args.size())
                throw UsageError("у параметра " + name + " нет значения");
            std::string given = inlineValue ? *inlineValue : args[++i];
            // "--report=" or "--report ''" is a slip (an unset shell variable, say), never "no report".
            if (given.empty())
                throw UsageError("у параметра " + name + " пустое значение");
            return given;
        };
        auto flag = [&](bool& target) {
            if (inlineValue)
                throw UsageError("параметр " + name + " не принимает значения");
            target = true;
        };

        if (name == "--help" || name == "-h") flag(o.help);
        else if (name == "--version") flag(o.version);
        else if (name == "--test-example") flag(o.testExample);
        else if (name == "--json") flag(o.json);
        else if (name == "--points") o.points = value();
        else if (name == "--viscosity") o.viscosity = value();
        else if (name == "--liquid-density") o.liquidDensity = value();
        else if (name == "--substance-density") o.substanceDensity = value();
        else if (name == "--height") o.height = value();
        else if (name == "--water-temperature") waterText = value();
        else if (name == "--interval") intervalText = value();
        else if (name == "--smooth") smoothText = value();
        else if (name == "--separator") {
            const std::string sep = value();
            if (sep != "." && sep != ",")
                throw UsageError("--separator: ожидается '.' или ',', задано '" + sep + "'");
            o.separator = sep[0];
        }
        else if (name == "--report") o.outputs.report = value();
        else if (name == "--picture") o.outputs.picture = value();
        else if (name == "--table") o.outputs.table = value();
        else if (name == "--xlsx") o.outputs.xlsx = value();
        else if (name == "--txt") o.outputs.txt = value();
        else if (name == "--dat") o.outputs.dat = value();
        else if (name == "--chart") o.outputs.chart = value();
        else if (name == "--mode") modeText = value();
        else if (name == "--size") sizeText = value();
        else if (name == "--summary") o.summary = value();
        else throw UsageError("неизвестный параметр " + name);
    }
    if (o.help || o.version)
        return o;

    if (intervalText)
        o.interval = parseInterval(*intervalText, o.separator);
    if (smoothText) {
        try {
            o.smooth = ParseSmoothingWeight(*smoothText);
        } catch (const std::runtime_error& e) {
            throw UsageError(std::string("--smooth: ") + e.what());
        }
    }
    if (waterText) {
        // Water at the temperature fills the liquid's two fields, as texts the parameters dialog would read.
        if (o.viscosity || o.liquidDensity)
            throw UsageError("--water-temperature задает вязкость и плотность жидкости: --viscosity и --liquid-density "
                             "с ним не указываются");
        const std::optional<double> t = ParseNumber(*waterText, o.separator);
        if (!t || !(*t >= MinWaterTemperature && *t <= MaxWaterTemperature))
            throw UsageError("--water-temperature: ожидается температура воды от 5 до 40 °C, задано '" + *waterText + "'");
        o.waterTemperature = *t;
        o.viscosity = FormatGeneral(WaterViscosity(*t), o.separator);
        o.liquidDensity = FormatGeneral(WaterDensity(*t), o.separator);
    }
    if (o.points && !parseWhole(*o.points))
        throw UsageError("--points: ожидается целое число, задано '" + *o.points + "'");
    if (modeText) {
        const std::optional<TSCDrawing> mode = DrawingModeFromName(*modeText);
        if (!mode)
            throw UsageError("--mode: неизвестный режим рисования '" + *modeText + "'");
        o.chartMode = *mode;
        chartOptionWithoutChart = o.outputs.chart.empty();
    }
    if (sizeText) {
        o.chartSize = parseSize(*sizeText);
        chartOptionWithoutChart = chartOptionWithoutChart || o.outputs.chart.empty();
    }
    if (chartOptionWithoutChart)
        throw UsageError("--mode и --size относятся к --chart, а он не задан");

    if (o.testExample && !o.files.empty())
        throw UsageError("--test-example заменяет файлы измерений: задайте что-то одно");
    if (o.inputCount() == 0)
        throw UsageError("не задан файл измерений");
    if (o.inputCount() > 1 && perInputOutputWithoutPlaceholder(o.outputs))
        throw UsageError("при нескольких входных файлах имя каждого выходного файла должно содержать %f "
                         "(имя входного файла)");
    return o;
}

std::string VersionText()
{
    return "fallmass-analyze (Fallmass) " FALLMASS_VERSION "\n";
}

std::string UsageText()
{
    return "Использование: fallmass-analyze [параметры] ФАЙЛ.dat...\n"
           "               fallmass-analyze [параметры] --test-example\n"
           "Подробнее: fallmass-analyze --help\n";
}

std::string HelpText()
{
    return "Использование: fallmass-analyze [параметры] ФАЙЛ.dat...\n"
           "               fallmass-analyze [параметры] --test-example\n"
           "\n"
           "fallmass-analyze (Fallmass " FALLMASS_VERSION ") читает файлы измерений Fallmass, по желанию обрезает\n"
           "и сглаживает каждую серию, выполняет расчет седиментации и подбор законов распределения\n"
           "и записывает таблицу результатов, отчет, рисунок распределения и выгрузки, как Fallmass.\n"
           "\n"
           "Параметры расчета (заменяют взятые из файла; числа пишутся с десятичным разделителем):\n"
           "  --points N              число точек, приводится к 2..100\n"
           "  --viscosity V           вязкость жидкости, Па·с\n"
           "  --liquid-density D      плотность жидкости, кг/м³\n"
           "  --substance-density D   плотность вещества, кг/м³\n"
           "  --height H              высота осаждения, м\n"
           "  --water-temperature T   жидкость — вода при T °C (5..40): вязкость и плотность по температуре\n"
           "\n"
           "Подготовка серии:\n"
           "  --interval НАЧ:КОН      обрезать до долей НАЧ..КОН (0..1) диапазона времени, время сдвигается\n"
           "  --smooth R              затем сгладить массы с целым весом R\n"
           "\n"
           "Вывод:\n"
           "  --separator C           десятичный разделитель, '.' или ',' (по умолчанию региональный)\n"
           "  --json                  по одному объекту JSON на файл вместо текста\n"
           "  --report F              отчет (Windows-1251, CR LF)\n"
           "  --picture F.bmp         рисунок распределения (BMP 600 x 350)\n"
           "  --table F.csv           таблица результатов\n"
           "  --xlsx F                серия как рабочая книга\n"
           "  --txt F                 серия как текстовая выгрузка\n"
           "  --dat F                 серия и параметры как файл измерений\n"
           "  --chart F.bmp|F.png     серия, нарисованная как на графике главного окна\n"
           "  --mode РЕЖИМ            режим рисования графика (ByLine, ByMultiLine, BySplineStrain,\n"
           "                          BySplineSmooth, ByHistogram, BySpline2P, BySpline3P, ByLagrang;\n"
           "                          по умолчанию ByMultiLine)\n"
           "  --size ШxВ              размер графика в пикселях (по умолчанию 450x220)\n"
           "  --summary F.csv         при нескольких файлах: сводная таблица в CSV\n"
           "  --test-example          анализировать встроенный тестовый пример (600 измерений) вместо файлов\n"
           "  -h, --help              эта справка\n"
           "  --version               версия программы\n"
           "\n"
           "При нескольких файлах имя каждого выходного файла должно содержать %f, имя входного файла.\n"
           "Выходные файлы записываются целиком или не записываются: при неудаче старый файл остается.\n"
           "Вывод, совпадающий с входным файлом или с другим выводом, выводы с %f у входных файлов\n"
           "с одинаковым именем и выводы, кроме --dat, с именем *.dat отклоняются до всякой записи.\n"
           "\n"
           "Код завершения: 0 отчет получен, 1 расчет закончился ошибкой, 2 ошибка в командной строке,\n"
           "3 файл (или стандартный вывод) не удалось прочитать или записать.\n";
}

}  // namespace fm::cli
