// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AnalyzeOptions.h"

#include "analysis/Sedimentation.h"
#include "analysis/WaterProperties.h"
#include "numeric/NumberText.h"
#include "record/SmoothingWeight.h"
#include "texts/Texts.h"

#include <QString>

#include <algorithm>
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
        throw UsageError(FormatText(
            TranslateText("fm::cli::Options", "%1: '%2' не число с десятичным разделителем '%3'"),
            {option, text, std::string_view(&sep, 1)}));
    return *value;
}

IntervalFractions parseInterval(const std::string& text, char sep)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw UsageError(FormatText(TranslateText("fm::cli::Options", "--interval: ожидается НАЧ:КОН, задано '%1'"),
                                    {text}));
    const std::string_view view(text);
    IntervalFractions f{parseFraction(view.substr(0, colon), sep, "--interval"),
                        parseFraction(view.substr(colon + 1), sep, "--interval")};
    if (!(0.0 <= f.lower && f.lower <= f.upper && f.upper <= 1.0))
        throw UsageError(FormatText(TranslateText("fm::cli::Options",
                                                  "--interval: доли должны удовлетворять 0 <= НАЧ <= КОН <= 1, "
                                                  "задано '%1'"),
                                    {text}));
    return f;
}

ChartSize parseSize(const std::string& text)
{
    const size_t x = text.find_first_of("xX");
    const std::optional<int> w = x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(0, x));
    const std::optional<int> h = x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(x + 1));
    if (!w || !h)
        throw UsageError(FormatText(TranslateText("fm::cli::Options", "--size: ожидается ШxВ в пикселях, задано '%1'"),
                                    {text}));
    if (*w < MinChartWidth || *h < MinChartHeight || *w > MaxChartSide || *h > MaxChartSide)
        throw UsageError(FormatText(TranslateText("fm::cli::Options",
                                                  "--size: ширина графика %1..%2, высота %3..%4 пикселей, задано '%5'"),
                                    {std::to_string(MinChartWidth), std::to_string(MaxChartSide),
                                     std::to_string(MinChartHeight), std::to_string(MaxChartSide), text}));
    return {*w, *h};
}

bool perInputOutputWithoutPlaceholder(const OutputFiles& o)
{
    for (const std::string* name : {&o.report, &o.picture, &o.table, &o.xlsx, &o.txt, &o.dat, &o.chart})
        if (!name->empty() && ExpandOutputName(*name, "a") == ExpandOutputName(*name, "b"))
            return true;
    return false;
}

// The options that take a value (the next argument, or the text after "="); every other option is a flag.
constexpr std::array<std::string_view, 20> ValueOptions = {
    "--points", "--viscosity", "--liquid-density", "--substance-density", "--height", "--water-temperature",
    "--interval", "--smooth", "--separator", "--lang", "--report", "--picture", "--table", "--xlsx",
    "--txt", "--dat", "--chart", "--mode", "--size", "--summary"};

bool takesValue(std::string_view name)
{
    return std::find(ValueOptions.begin(), ValueOptions.end(), name) != ValueOptions.end();
}

bool isOption(const std::string& arg)
{
    return arg.size() >= 2 && arg[0] == '-';
}

// An option as written: "--name=value" (long options only) carries its value, "--name" and "-h" do not.
struct OptionWord {
    std::string name;
    std::optional<std::string> inlineValue;
};

OptionWord optionWord(const std::string& arg)
{
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
        return {arg.substr(0, eq), arg.substr(eq + 1)};
    return {arg, std::nullopt};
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
        if (optionsEnded || !isOption(arg)) {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionWord word = optionWord(arg);
        const std::string& name = word.name;
        const std::optional<std::string>& inlineValue = word.inlineValue;
        std::string value;
        if (takesValue(name)) {
            if (!inlineValue && i + 1 >= args.size())
                throw UsageError(FormatText(TranslateText("fm::cli::Options", "у параметра %1 нет значения"), {name}));
            value = inlineValue ? *inlineValue : args[++i];
            // "--report=" or "--report ''" is a slip (an unset shell variable, say), never "no report".
            if (value.empty())
                throw UsageError(FormatText(TranslateText("fm::cli::Options", "у параметра %1 пустое значение"), {name}));
        }
        auto flag = [&](bool& target) {
            if (inlineValue)
                throw UsageError(
                    FormatText(TranslateText("fm::cli::Options", "параметр %1 не принимает значения"), {name}));
            target = true;
        };

        if (name == "--help" || name == "-h") flag(o.help);
        else if (name == "--version") flag(o.version);
        else if (name == "--test-example") flag(o.testExample);
        else if (name == "--json") flag(o.json);
        else if (name == "--points") o.points = value;
        else if (name == "--viscosity") o.viscosity = value;
        else if (name == "--liquid-density") o.liquidDensity = value;
        else if (name == "--substance-density") o.substanceDensity = value;
        else if (name == "--height") o.height = value;
        else if (name == "--water-temperature") waterText = value;
        else if (name == "--interval") intervalText = value;
        else if (name == "--smooth") smoothText = value;
        else if (name == "--separator") {
            if (value != "." && value != ",")
                throw UsageError(FormatText(
                    TranslateText("fm::cli::Options", "--separator: ожидается '.' или ',', задано '%1'"), {value}));
            o.separator = value[0];
        }
        else if (name == "--lang") {
            o.language = LanguageNamed(QString::fromStdString(value));
            if (!o.language)
                throw UsageError(
                    FormatText(TranslateText("fm::cli::Options", "--lang: ожидается ru или en, задано '%1'"), {value}));
        }
        else if (name == "--report") o.outputs.report = value;
        else if (name == "--picture") o.outputs.picture = value;
        else if (name == "--table") o.outputs.table = value;
        else if (name == "--xlsx") o.outputs.xlsx = value;
        else if (name == "--txt") o.outputs.txt = value;
        else if (name == "--dat") o.outputs.dat = value;
        else if (name == "--chart") o.outputs.chart = value;
        else if (name == "--mode") modeText = value;
        else if (name == "--size") sizeText = value;
        else if (name == "--summary") o.summary = value;
        else throw UsageError(FormatText(TranslateText("fm::cli::Options", "неизвестный параметр %1"), {name}));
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
            throw UsageError(TranslateText("fm::cli::Options",
                                           "--water-temperature задает вязкость и плотность жидкости: --viscosity "
                                           "и --liquid-density с ним не указываются"));
        const std::optional<double> t = ParseNumber(*waterText, o.separator);
        if (!t || !(*t >= MinWaterTemperature && *t <= MaxWaterTemperature))
            throw UsageError(FormatText(TranslateText("fm::cli::Options",
                                                      "--water-temperature: ожидается температура воды от 5 до 40 °C, "
                                                      "задано '%1'"),
                                        {*waterText}));
        o.waterTemperature = *t;
        o.viscosity = FormatGeneral(WaterViscosity(*t), o.separator);
        o.liquidDensity = FormatGeneral(WaterDensity(*t), o.separator);
    }
    if (o.points && !parseWhole(*o.points))
        throw UsageError(FormatText(TranslateText("fm::cli::Options", "--points: ожидается целое число, задано '%1'"),
                                    {*o.points}));
    if (modeText) {
        const std::optional<TSCDrawing> mode = DrawingModeFromName(*modeText);
        if (!mode)
            throw UsageError(FormatText(TranslateText("fm::cli::Options", "--mode: неизвестный режим рисования '%1'"),
                                        {*modeText}));
        o.chartMode = *mode;
        chartOptionWithoutChart = o.outputs.chart.empty();
    }
    if (sizeText) {
        o.chartSize = parseSize(*sizeText);
        chartOptionWithoutChart = chartOptionWithoutChart || o.outputs.chart.empty();
    }
    if (chartOptionWithoutChart)
        throw UsageError(TranslateText("fm::cli::Options", "--mode и --size относятся к --chart, а он не задан"));

    if (o.testExample && !o.files.empty())
        throw UsageError(
            TranslateText("fm::cli::Options", "--test-example заменяет файлы измерений: задайте что-то одно"));
    if (o.inputCount() == 0)
        throw UsageError(TranslateText("fm::cli::Options", "не задан файл измерений"));
    if (o.inputCount() > 1 && perInputOutputWithoutPlaceholder(o.outputs))
        throw UsageError(TranslateText("fm::cli::Options",
                                       "при нескольких входных файлах имя каждого выходного файла должно "
                                       "содержать %f (имя входного файла)"));
    return o;
}

std::optional<Language> LanguageArgument(const std::vector<std::string>& args)
{
    std::optional<Language> language;
    for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (!isOption(args[i]))
            continue;
        OptionWord word = optionWord(args[i]);
        if (!word.inlineValue && takesValue(word.name) && i + 1 < args.size())
            word.inlineValue = args[++i];
        if (word.name == "--lang" && word.inlineValue)
            if (const std::optional<Language> named = LanguageNamed(QString::fromStdString(*word.inlineValue)))
                language = named;
    }
    return language;
}

std::string VersionText()
{
    return "fallmass-analyze (Fallmass) " FALLMASS_VERSION "\n";
}

namespace {

std::string usageLines()
{
    return TranslateText("fm::cli::Options",
                         "Использование: fallmass-analyze [параметры] ФАЙЛ.dat...\n"
                         "               fallmass-analyze [параметры] --test-example\n");
}

}  // namespace

std::string UsageText()
{
    return usageLines() + TranslateText("fm::cli::Options", "Подробнее: fallmass-analyze --help\n");
}

// The option column is 26 characters wide; a translation keeps it.
std::string HelpText()
{
    return usageLines() + "\n" +
           FormatText(
               TranslateText(
                   "fm::cli::Options",
                   "fallmass-analyze (Fallmass %1) читает файлы измерений Fallmass, по желанию обрезает\n"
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
                   "  --lang ru|en            язык сообщений, справки, отчета и таблицы (по умолчанию из\n"
                   "                          fallmass.conf, иначе по локали)\n"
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
                   "3 файл (или стандартный вывод) не удалось прочитать или записать.\n"),
               {FALLMASS_VERSION});
}

}  // namespace fm::cli
