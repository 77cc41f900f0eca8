// SPDX-License-Identifier: GPL-3.0-or-later
// One input of fallmass-analyze taken the road of the main window: the record is read, cut and smoothed as
// the two commands do, shown on a chart, its parameters read as the parameters dialog reads them, then
// "Расчет" runs with its table, law fitting, report and picture. Everything the windows would show is
// kept here, messages included, for the text and JSON outputs.
#pragma once

#include "analysis/Calculation.h"
#include "cli/AnalyzeOptions.h"
#include "cli/ExitStatus.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fm::cli {

struct CalcParametersUsed {
    int32_t points = 0;
    double viscosity = 0.0;
    double liquidDensity = 0.0;
    double substanceDensity = 0.0;
    double height = 0.0;
};

// A law's values as far as they were computed (nullopt: not reached because of a failure).
struct LawResult {
    std::optional<double> first;
    std::optional<double> second;
    std::optional<double> median;
    std::optional<double> q;
};

struct FileAnalysis {
    std::string file;      // as given, or "test.dat" for the test example
    std::string baseName;  // what "%f" stands for in output names
    std::optional<int32_t> count;                     // samples analysed (after the cut)
    std::optional<CalcParametersUsed> parameters;     // as the calculation read them
    std::optional<SedimentationPoints> points;        // set once the results table was filled
    std::vector<std::array<std::string, TableColumns>> table;  // the N data rows
    std::shared_ptr<const DistributionFit> fit;       // set once the law fitting ran
    std::array<LawResult, LawCount> laws;
    bool classFractionsComputed = false;              // fit->F and fit->G hold every class
    bool reportProduced = false;                      // all report lines were written
    std::vector<std::string> report;                  // the lines, also those before a failure
    QImage picture;                                   // the distribution picture once drawn
    std::vector<std::string> messages;                // in the order the windows show them
    std::optional<std::string> error;                 // the text of the error that ended the analysis
    // The fit of the whole curve, its statistics, warnings and run verdict (for --json and --summary only).
    std::optional<CurveSizeAnalysis> curveSize;
    ExitStatus outcome = ExitStatus::Report;
    // What the calculation returned, once it ran: the fields above are its stages as far as the outputs
    // went (a failure of a step before a stage leaves that stage out).
    std::shared_ptr<const CalculationResult> calculation;
};

// Texts of the results table's header row.
const std::array<const char*, TableColumns>& TableHeader();
// Names of the four laws in report order, and of the chosen one ("" for none).
const std::array<const char*, LawCount>& LawNames();

// Analyses one input (`file` is ignored for the test example) and writes the output files of `options`.
// Never throws for faults of the data or the files: they end up in `error` and `outcome`. `beforeDrawing`,
// when given, runs once the record is read if a picture is to be drawn (the chart is asked for, or the
// calculation will run), before any other thread starts: drawing text needs the Qt application, which an
// input that draws nothing never starts. The pictures are drawn and the outputs written, in the windows'
// order, on the calling thread, while one thread of the input's own makes the calculation, the text export
// and the workbook ahead.
FileAnalysis AnalyzeInput(const std::string& file, const AnalyzeOptions& options,
                          const std::function<void()>& beforeDrawing = {});

}  // namespace fm::cli
