// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of fallmass-analyze: what to read, how to prepare the series, which parameters to
// override and which outputs to write. Parsed once before any file is touched, so a wrong option never
// leaves half of a batch analysed.
#pragma once

#include "chart/ChartTypes.h"
#include "prompts/Language.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fm::cli {

// A wrong command line: the text says what is wrong (the program adds the short usage text). An empty
// option value ("--report=") is one too.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct IntervalFractions {
    double lower = 0.0;
    double upper = 1.0;
};

struct ChartSize {
    int width = 450;  // the chart control's own size
    int height = 220;
};
constexpr int MinChartWidth = 150;
constexpr int MinChartHeight = 100;
constexpr int MaxChartSide = 10000;

// Output files of one input. With several inputs every name must hold "%f", which stands for the input's
// base name (file name without folder and last extension; "test" for the test example); "%%" is a "%".
struct OutputFiles {
    std::string report;   // --report: the report lines, Windows-1251, CR LF
    std::string picture;  // --picture: the 600 x 350 distribution picture as BMP
    std::string table;    // --table: header row and N rows as CSV
    std::string xlsx;     // --xlsx: the series as workbook
    std::string txt;      // --txt: the series as text export
    std::string dat;      // --dat: the measurement file
    std::string chart;    // --chart: the series as the main window's chart draws it (.png: PNG, else BMP)
};

struct AnalyzeOptions {
    bool help = false;
    bool version = false;
    bool testExample = false;
    std::vector<std::string> files;

    // Overrides of the calculation inputs, as texts read like the parameters dialog's fields.
    std::optional<std::string> points;
    std::optional<std::string> viscosity;
    std::optional<std::string> liquidDensity;
    std::optional<std::string> substanceDensity;
    std::optional<std::string> height;
    // --water-temperature: the liquid is water at this temperature, °C (5..40); viscosity and liquidDensity
    // then hold its values (WaterViscosity, WaterDensity) written with the separator.
    std::optional<double> waterTemperature;

    std::optional<IntervalFractions> interval;
    std::optional<double> smooth;  // the smoothing weight R
    char separator = '.';          // decimal separator of every number text, in and out
    std::optional<Language> language;  // --lang; the program installs it before parsing (LanguageArgument)
    bool json = false;

    OutputFiles outputs;
    TSCDrawing chartMode = TSCDrawing::ByMultiLine;
    ChartSize chartSize;
    std::string summary;  // --summary: the summary table as CSV

    // Number of inputs: the files, or 1 for the test example.
    size_t inputCount() const { return testExample ? 1 : files.size(); }
};

// Parses argv[1..]. `regionalSeparator` is the default of --separator. Throws UsageError.
AnalyzeOptions ParseAnalyzeOptions(const std::vector<std::string>& args, char regionalSeparator);

// The language the last valid --lang before "--" names, or none, read before the options are parsed so
// that the help and every usage error come in that language. A value that names no language does not
// count here; ParseAnalyzeOptions refuses it.
std::optional<Language> LanguageArgument(const std::vector<std::string>& args);

// "%f" replaced by `baseName`, "%%" by "%".
std::string ExpandOutputName(const std::string& pattern, const std::string& baseName);

// The drawing mode named as in the code ("ByMultiLine"), or nullopt.
std::optional<TSCDrawing> DrawingModeFromName(const std::string& name);
const char* DrawingModeName(TSCDrawing mode);

// The short usage text shown after a wrong option, the full --help text (both in the installed language)
// and the --version line.
std::string UsageText();
std::string HelpText();
std::string VersionText();

}  // namespace fm::cli
