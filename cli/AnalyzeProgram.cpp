// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AnalyzeProgram.h"

#include "cli/AnalysisOutput.h"
#include "cli/AnalyzeOptions.h"
#include "cli/FileAnalysis.h"
#include "cli/OutputGuards.h"
#include "cli/StandardOutput.h"
#include "cli/TextFiles.h"
#include "files/SafeWrite.h"
#include "prompts/Regional.h"
#include "texts/Texts.h"

#include <algorithm>

namespace fm::cli {

namespace {

// Runs the analyzer's command line from arguments to exit status. The options are parsed and the
// output names checked before any input is opened. Each input then goes through AnalyzeInput in
// turn, its result is printed as text or JSON, and one row is added to each of two summaries. The
// summaries are written after the last input, and the status returned is the largest one met on
// the way.
void writeSummary(std::ostream& out, const std::vector<std::vector<std::string>>& rows)
{
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c)
            out << (c == 0 ? "" : "\t") << row[c];
        out << '\n';
    }
}

}  // namespace

int StandardOutputFailed(std::ostream& err, int error)
{
    err << "fallmass-analyze: "
        << FormatText(TranslateText("fm::cli::Program", "не удалось записать стандартный вывод: %1."),
                      {DescribeFileError(error)})
        << '\n';
    err.flush();
    return StatusCode(ExitStatus::FileError);
}

int RunAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const std::function<void()>& beforeDrawing)
{
    AnalyzeOptions options;
    try {
        // Both calls report a bad command line as UsageError, so a clash of output names ends the
        // run before any output file is written.
        options = ParseAnalyzeOptions(args, RegionalDecimalSeparator());
        CheckOutputNames(options);
    } catch (const UsageError& e) {
        err << "fallmass-analyze: " << e.what() << '\n' << UsageText();
        return StatusCode(ExitStatus::Usage);
    }
    if (options.help || options.version) {
        out << (options.help ? HelpText() : VersionText());
        return out.flush() ? StatusCode(ExitStatus::Report) : StandardOutputFailed(err, StreamWriteError(out));
    }

    const size_t inputs = options.inputCount();
    const bool several = inputs > 1;
    // Standard output's summary keeps its columns; the --summary file adds the curve fit's.
    std::vector<std::vector<std::string>> summary{SummaryHeader(false)};
    std::vector<std::vector<std::string>> summaryFile{SummaryHeader(true)};
    int status = StatusCode(ExitStatus::Report);
    int outputError = 0;  // the first failure of standard output
    for (size_t i = 0; i < inputs; ++i) {
        // The test example has no entry in options.files, so the index must not be used for it;
        // AnalyzeInput ignores the empty name.
        const std::string file = options.testExample ? std::string() : options.files[i];
        const FileAnalysis a = AnalyzeInput(file, options, beforeDrawing);
        if (options.json) {
            // Indent -1 keeps each input's object on one line. File names may hold bytes that are
            // not valid UTF-8, on which dump would throw by default; replace substitutes them
            // instead.
            out << ToJson(a).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        } else {
            if (several)
                out << (i == 0 ? "" : "\n") << "==> " << a.file << " <==\n";
            WriteText(out, a);
        }
        // Flushed for each input, so its results go out before its diagnostics. A failure does not
        // end the loop: later inputs still get their output files.
        if (!out.flush() && outputError == 0)
            outputError = StreamWriteError(out);
        WriteDiagnostics(err, a);
        summary.push_back(SummaryRow(a, options.separator, false));
        summaryFile.push_back(SummaryRow(a, options.separator, true));
        // Outcomes 0, 3, 1 give 3: a later, milder outcome never lowers the status.
        status = std::max(status, StatusCode(a.outcome));
    }

    if (several && !options.json) {
        out << '\n';
        writeSummary(out, summary);
        if (!out.flush() && outputError == 0)
            outputError = StreamWriteError(out);
    }
    if (outputError != 0)
        status = std::max(status, StandardOutputFailed(err, outputError));
    // Written even for a single input or after standard output failed.
    if (!options.summary.empty()) {
        try {
            WriteCsv(options.summary, summaryFile, options.separator);
        } catch (const std::exception& e) {
            err << "fallmass-analyze: " << e.what() << '\n';
            status = std::max(status, StatusCode(ExitStatus::FileError));
        }
    }
    return status;
}

}  // namespace fm::cli
