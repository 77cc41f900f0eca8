// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AnalyzeOptions.h"

#include "analysis/Sedimentation.h"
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
        throw UsageError(option + ": '" + std::string(text) + "' is not a number written with '" +
                         std::string(1, sep) + "' as decimal separator");
    return *value;
}

IntervalFractions parseInterval(const std::string& text, char sep)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw UsageError("--interval: expected LO:HI, got '" + text + "'");
    const std::string_view view(text);
    IntervalFractions f{parseFraction(view.substr(0, colon), sep, "--interval"),
                        parseFraction(view.substr(colon + 1), sep, "--interval")};
    if (!(0.0 <= f.lower && f.lower <= f.upper && f.upper <= 1.0))
        throw UsageError("--interval: the fractions must satisfy 0 <= LO <= HI <= 1, got '" + text + "'");
    return f;
}

ChartSize parseSize(const std::string& text)
{
    const size_t x = text.find_first_of("xX");
    const std::optional<int> w = x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(0, x));
    const std::optional<int> h = x == std::string::npos ? std::nullopt : parseWhole(std::string_view(text).substr(x + 1));
    if (!w || !h)
        throw UsageError("--size: expected WxH in pixels, got '" + text + "'");
    if (*w < MinChartWidth || *h < MinChartHeight || *w > MaxChartSide || *h > MaxChartSide)
        throw UsageError("--size: the chart must be " + std::to_string(MinChartWidth) + ".." +
                         std::to_string(MaxChartSide) + " wide and " + std::to_string(MinChartHeight) + ".." +
                         std::to_string(MaxChartSide) + " high, got '" + text + "'");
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
    std::optional<std::string> intervalText, smoothText, sizeText, modeText;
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
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError(name + " needs a value");
            return args[++i];
        };
        auto flag = [&](bool& target) {
            if (inlineValue)
                throw UsageError(name + " takes no value");
            target = true;
        };

        if (name == "--help" || name == "-h") flag(o.help);
        else if (name == "--test-example") flag(o.testExample);
        else if (name == "--json") flag(o.json);
        else if (name == "--points") o.points = value();
        else if (name == "--viscosity") o.viscosity = value();
        else if (name == "--liquid-density") o.liquidDensity = value();
        else if (name == "--substance-density") o.substanceDensity = value();
        else if (name == "--height") o.height = value();
        else if (name == "--interval") intervalText = value();
        else if (name == "--smooth") smoothText = value();
        else if (name == "--separator") {
            const std::string sep = value();
            if (sep != "." && sep != ",")
                throw UsageError("--separator: '.' or ',' expected, got '" + sep + "'");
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
        else throw UsageError("unknown option " + name);
    }
    if (o.help)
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
    if (o.points && !parseWhole(*o.points))
        throw UsageError("--points: a whole number is expected, got '" + *o.points + "'");
    if (modeText) {
        const std::optional<TSCDrawing> mode = DrawingModeFromName(*modeText);
        if (!mode)
            throw UsageError("--mode: unknown drawing mode '" + *modeText + "'");
        o.chartMode = *mode;
        chartOptionWithoutChart = o.outputs.chart.empty();
    }
    if (sizeText) {
        o.chartSize = parseSize(*sizeText);
        chartOptionWithoutChart = chartOptionWithoutChart || o.outputs.chart.empty();
    }
    if (chartOptionWithoutChart)
        throw UsageError("--mode and --size belong to --chart");

    if (o.testExample && !o.files.empty())
        throw UsageError("--test-example stands in place of files: give one or the other");
    if (o.inputCount() == 0)
        throw UsageError("no measurement file given");
    if (o.inputCount() > 1 && perInputOutputWithoutPlaceholder(o.outputs))
        throw UsageError("with several files every output file name needs %f (the input's base name)");
    return o;
}

std::string UsageText()
{
    return "Usage: fallmass-analyze [options] FILE.dat...\n"
           "       fallmass-analyze [options] --test-example\n"
           "Try 'fallmass-analyze --help' for more information.\n";
}

std::string HelpText()
{
    return "Usage: fallmass-analyze [options] FILE.dat...\n"
           "       fallmass-analyze [options] --test-example\n"
           "\n"
           "Reads Fallmass measurement files, optionally cuts and smooths each series, runs the\n"
           "sedimentation calculation and the distribution law fitting, and writes the results table,\n"
           "the report, the distribution picture and the exports that Fallmass shows.\n"
           "\n"
           "Calculation parameters (override the file's; numbers use the decimal separator):\n"
           "  --points N              number of points, brought into 2..100\n"
           "  --viscosity V           liquid viscosity, Pa s\n"
           "  --liquid-density D      liquid density, kg/m^3\n"
           "  --substance-density D   substance density, kg/m^3\n"
           "  --height H              settling height, m\n"
           "\n"
           "Preparing the series:\n"
           "  --interval LO:HI        cut to the fractions LO..HI (0..1) of the time range, times shifted\n"
           "  --smooth R              then smooth the masses with the whole weight R\n"
           "\n"
           "Output:\n"
           "  --separator C           decimal separator, '.' or ',' (default: the regional one)\n"
           "  --json                  one JSON object per file instead of the text\n"
           "  --report F              the report (Windows-1251, CR LF)\n"
           "  --picture F.bmp         the distribution picture (600 x 350 BMP)\n"
           "  --table F.csv           the results table\n"
           "  --xlsx F                the series as workbook\n"
           "  --txt F                 the series as text export\n"
           "  --dat F                 the series and parameters as measurement file\n"
           "  --chart F.bmp|F.png     the series drawn as the main window's chart does\n"
           "  --mode MODE             its drawing mode (ByLine, ByMultiLine, BySplineStrain,\n"
           "                          BySplineSmooth, ByHistogram, BySpline2P, BySpline3P, ByLagrang;\n"
           "                          default ByMultiLine)\n"
           "  --size WxH              its size in pixels (default 450x220)\n"
           "  --summary F.csv         with several files: the summary table as CSV\n"
           "  --test-example          analyse the built-in 600-sample test example instead of files\n"
           "  -h, --help              this text\n"
           "\n"
           "With several files every output file name must contain %f, the input's base name.\n"
           "Outputs are written whole or not at all: a failed write keeps the old file. An output\n"
           "that is an input or another output, %f outputs of inputs with the same base name, and\n"
           "outputs other than --dat named *.dat are refused before anything is written.\n"
           "\n"
           "Exit status: 0 report produced, 1 calculation ended with an error, 2 usage error,\n"
           "3 a file (or standard output) cannot be read or written.\n";
}

}  // namespace fm::cli
