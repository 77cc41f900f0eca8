// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze run as a process on the test example and on measurement files written here: its table,
// report, picture and chart equal what Fallmass's own windows show for the same record, messages and errors
// included; its JSON reads back to the very doubles of the computation.
#include "AnalyzeFixtures.h"

#include "cli/FileAnalysis.h"

#include <tuple>

namespace fm {
namespace {

using namespace fm::test;

// Turns a stored failure into the text a user would read, so that two calculations can be compared
// by what they report: exception pointers of two separate runs never refer to the same object. No
// failure gives an empty text, equal on both sides. An exception that does not derive from
// std::exception is not caught here and would end the test.
std::string failureText(const std::exception_ptr& failure)
{
    // std::rethrow_exception must not be given a null pointer, so the run without a failure has to
    // leave before it.
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return UserText(e);
    }
}

// Compares two results stage by stage with exact equality, doubles included, since both sides are
// meant to come from the same arithmetic and not merely to agree closely. A NaN on both sides
// would therefore count as a difference. The ASSERT lines leave only this function, not the test
// that called it; each stands before a step that would otherwise dereference something absent or
// index past the end.
void expectSameCalculation(const CalculationResult& window, const CalculationResult& cli)
{
    EXPECT_EQ(window.End, cli.End);
    // A null message becomes an empty text, because a std::string cannot be built from a null
    // pointer. Having a std::string on the left makes this a comparison of characters, not of
    // addresses.
    EXPECT_EQ(std::string(window.StopMessage ? window.StopMessage : ""), cli.StopMessage ? cli.StopMessage : "");
    EXPECT_EQ(failureText(window.Failure), failureText(cli.Failure));
    // A calculation that ended early may have no points. Both sides must agree on that before
    // either optional is dereferenced.
    ASSERT_EQ(window.Points.has_value(), cli.Points.has_value());
    if (window.Points) {
        const SedimentationPoints& w = *window.Points;
        const SedimentationPoints& c = *cli.Points;
        EXPECT_EQ(w.N, c.N);
        // The arrays are compared whole, all MaxCalcPoints elements, so the elements beyond N have
        // to match too. A new column of SedimentationPoints is covered only once it is added to
        // this list.
        for (auto member : {&SedimentationPoints::Tau, &SedimentationPoints::Radius, &SedimentationPoints::Mass,
                            &SedimentationPoints::Slope, &SedimentationPoints::Intercept,
                            &SedimentationPoints::Increment, &SedimentationPoints::Sum})
            EXPECT_EQ(w.*member, c.*member);
    }
    ASSERT_EQ(window.Tangents.size(), cli.Tangents.size());
    for (size_t i = 0; i < window.Tangents.size(); ++i) {
        const TangentLine& w = window.Tangents[i];
        const TangentLine& c = cli.Tangents[i];
        // std::tie compares the four fields as one tuple, so a difference in any of them gives one
        // failure, labelled with the index of the tangent.
        EXPECT_EQ(std::tie(w.LeftColumn, w.LeftRow, w.RightColumn, w.RightRow),
                  std::tie(c.LeftColumn, c.LeftRow, c.RightColumn, c.RightRow)) << i;
    }
    EXPECT_EQ(window.Table, cli.Table);
    // Only the presence of a fit is compared here. The pointers belong to different objects, so
    // their contents are compared field by field below.
    ASSERT_EQ(window.Fit != nullptr, cli.Fit != nullptr);
    if (window.Fit) {
        const DistributionFit& w = *window.Fit;
        const DistributionFit& c = *cli.Fit;
        EXPECT_EQ(w.Classes.ClassCount, c.Classes.ClassCount);
        // Unlike the point columns, the class arrays are compared only up to ClassCount; what lies
        // behind the last class does not matter.
        for (int i = 0; i < w.Classes.ClassCount; ++i)
            EXPECT_EQ(std::tie(w.Classes.Radius[i], w.Classes.Weight[i]), std::tie(c.Classes.Radius[i], c.Classes.Weight[i]));
        EXPECT_EQ(w.F, c.F);
        EXPECT_EQ(w.G, c.G);
        for (int k = 0; k < LawCount; ++k)
            EXPECT_EQ(std::tie(w.Laws[k].First, w.Laws[k].Second, w.Laws[k].Q),
                      std::tie(c.Laws[k].First, c.Laws[k].Second, c.Laws[k].Q)) << k;
        EXPECT_EQ(w.Best, c.Best);
    }
    EXPECT_EQ(window.FitMessages, cli.FitMessages);
    EXPECT_EQ(window.Report, cli.Report);
    EXPECT_EQ(window.Picture, cli.Picture);
    EXPECT_EQ(window.PictureMessages, cli.PictureMessages);
}

// "Расчет" in the window and the command line's analysis of the same record are one calculation: the results
// window and the analysis hold its result, equal stage by stage, refusals and failures included.
TEST_F(AnalyzeProcess, WindowAndCommandLineRunTheOneCalculation)
{
    // The example is filled in before the table of cases because its record is then moved into the
    // first case and this pointer is left empty.
    auto example = std::make_unique<MeasureRecord>();
    FillTestExample(example->data);
    // One record with the stage at which its calculation has to end; nullopt means that it runs
    // through to the end.
    struct Case {
        const char* name;
        std::unique_ptr<MeasureRecord> record;
        std::optional<CalcStage> end;
    };
    // The last three records stop at different stages. Two samples end at Samples. Fifty masses of
    // 0.3 end at Tangents. The falling series goes from 1 at k = 0 to 1 - 199/400 = 0.5025 at k =
    // 199 and gets as far as Report, so the earlier stages are compared with real contents.
    Case cases[] = {
        {"test example", std::move(example), std::nullopt},
        {"settling powder", settlingRecord(), std::nullopt},
        {"two samples", makeRecord(2, [](int k) { return 0.1 * k; }), CalcStage::Samples},
        {"equal masses", makeRecord(50, [](int) { return 0.3; }), CalcStage::Tangents},
        {"falling masses", makeRecord(200, [](int k) { return 1 - k / 400.0; }), CalcStage::Report},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowsRun windows = runWindows(c.record->data, {});
        const std::string file = save("one.dat", c.record->data).toStdString();
        // The analysis is called in this process instead of starting the program, since the result
        // object with its stages could not be had from printed output. The input still goes
        // through a file and the option parser, as it does on a command line.
        const cli::FileAnalysis analysis = cli::AnalyzeInput(file, cli::ParseAnalyzeOptions({file, "--separator", "."}, '.'));
        ASSERT_TRUE(windows.calculation);
        ASSERT_TRUE(analysis.calculation);
        // Checked against the expected stage and not only against the other side: two runs that
        // both stopped too early would otherwise pass as equal.
        EXPECT_EQ(windows.calculation->End, c.end);
        expectSameCalculation(*windows.calculation, *analysis.calculation);
    }
}

// One run of the program writes every kind of output, and each is compared with what the window
// code produces in this process from the same record. The fixed sizes along the way guard against
// two empty results passing as equal.
TEST_F(AnalyzeProcess, TestExampleTableReportPictureAndChartEqualTheWindows)
{
    const QString picture = path("p.bmp"), chart = path("c.bmp"), report = path("r.txt");
    const ProcessRun run = analyze({"--test-example", "--separator", ".", "--picture", picture, "--chart", chart,
                                    "--report", report,
                             "--size", "640x300", "--mode", "BySplineStrain"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    const WindowsRun windows = runWindows(record->data, {});
    ASSERT_FALSE(windows.error);
    const TextOutput text = parseText(run.out);
    EXPECT_EQ(text.table, windows.table);
    // The header row and ten points. The JSON test below asks for 15 points and gets 16 rows by
    // the same count.
    EXPECT_EQ(text.table.size(), 11u);
    EXPECT_EQ(text.report, windows.report);
    EXPECT_EQ(text.report.size(), 32u);

    const QString windowsReport = path("windows-report.txt");
    // The lines shown by the window are saved to a second file and the two files compared as
    // bytes, so line ends and encoding have to match as well as the text.
    SaveReportLines(windows.report, windowsReport);
    QFile mine(report), theirs(windowsReport);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), theirs.readAll());

    const QImage drawn(picture);
    EXPECT_EQ(drawn.size(), QSize(600, 350));
    // QImage's equality also depends on the pixel format, and an image read from a file need not
    // have the format of one drawn in memory. Converting both to RGB32 leaves only size and
    // colours to compare.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), windows.picture.convertToFormat(QImage::Format_RGB32));
    const QImage chartImage(chart);
    EXPECT_EQ(chartImage.size(), QSize(640, 300));
    EXPECT_EQ(chartImage.convertToFormat(QImage::Format_RGB32),
              windowsChart(record->data, TSCDrawing::BySplineStrain, 640, 300).convertToFormat(QImage::Format_RGB32));
}

// A curve the chart cannot draw (Lagrange over more than 100 points): the axes alone and the chart's
// message, the analysis itself goes on, and the status is that of a calculation error.
TEST_F(AnalyzeProcess, ChartThatCannotDrawItsCurveShowsTheChartsMessage)
{
    const QString chart = path("c.png");
    const ProcessRun run = analyze({"--test-example", "--separator", ".", "--chart", chart, "--mode", "ByLagrang"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(parseText(run.out).report.size(), 32u) << "the report is still written";
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    std::vector<std::string> messages;
    // The program was given no --size, so the window's chart is drawn at 450 × 220, the size the
    // program's picture is expected to have by default.
    const QImage windows = windowsChart(record->data, TSCDrawing::ByLagrang, 450, 220, &messages);
    // Fixes both the text and the number of messages; it has to stop the test on failure because
    // messages[0] is read next.
    ASSERT_EQ(messages, std::vector<std::string>{"Невозможно отобразить данные"});
    // Equality, not a search: the chart's message after the input's name must be all there is on
    // standard error, so a second report of the same failure would be noticed.
    EXPECT_EQ(run.err, "test.dat: " + messages[0] + "\n");
    const QImage drawn(chart);
    EXPECT_EQ(drawn.size(), QSize(450, 220));
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), windows.convertToFormat(QImage::Format_RGB32));
}

// The series commands and the parameters dialog, each as the window would run it on the same record.
TEST_F(AnalyzeProcess, PreparedFixturesWithOverriddenParametersEqualTheWindows)
{
    // The same settings in two forms: options holds them as command line texts, while interval,
    // smooth and answer drive the window's functions directly. When a case changes, both forms
    // have to change together.
    struct Case {
        const char* name;
        QStringList options;
        std::optional<std::pair<double, double>> interval;
        std::optional<double> smooth;
        Answer answer;
    };
    // An empty answer leaves the dialog's fields as the record fills them. The texts in the second
    // case follow the order of the options: points, viscosity, liquid density, substance density,
    // height.
    const Case cases[] = {
        {"plain file", {}, {}, {}, {}},
        {"overrides",
         {"--points", "500", "--viscosity", "0.0012", "--liquid-density", "998", "--substance-density", "3100",
          "--height", "0.25"},
         {}, {}, {"500", {"0.0012", "998", "3100", "0.25"}}},
        {"cut and smoothed", {"--interval", "0.1:0.85", "--smooth", "200", "--points", "7"}, std::pair{0.1, 0.85},
         200.0, {"7", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = settlingRecord();
        // The file has to be saved before the record is cut and smoothed below. Saved afterwards,
        // it would hold the prepared series, and the program would apply --interval and --smooth
        // to it a second time.
        QStringList args = {save("s.dat", record->data), "--separator", "."};
        args += c.options;
        const ProcessRun run = analyze(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        // The cut comes first, so that the smoothing works on the remaining samples only and takes
        // the Count left by the cut. In the other order, samples outside the interval would take
        // part in the smoothing.
        if (c.interval)
            CutInterval(record->data, c.interval->first, c.interval->second);
        if (c.smooth)
            SmoothSeries(record->data.Count, TimeSeries(record->data), MassSeries(record->data), *c.smooth);
        const WindowsRun windows = runWindows(record->data, c.answer);
        ASSERT_FALSE(windows.error);
        const TextOutput text = parseText(run.out);
        // The smallest number of points asked for is 7, which gives 8 rows with the header; fewer
        // would mean that points were lost on both sides.
        EXPECT_GT(windows.table.size(), 7u);
        EXPECT_EQ(text.table, windows.table);
        EXPECT_EQ(windows.report.size(), 32u);
        EXPECT_EQ(text.report, windows.report);
    }
}

// Every number text, read or written, takes the separator given; texts without numbers stay.
TEST_F(AnalyzeProcess, CommaSeparatorReadsAndWritesEveryNumberWithTheComma)
{
    auto record = settlingRecord();
    const QString file = save("s.dat", record->data);
    const ProcessRun dot = analyze({file, "--separator", ".", "--interval", "0.1:0.85", "--viscosity", "0.0012"});
    // The interval's two ends are parted by a colon, which leaves the comma free as decimal sign:
    // "0,1:0,85" is the same interval as "0.1:0.85" in the run above.
    const ProcessRun comma = analyze({file, "--separator", ",", "--interval", "0,1:0,85", "--viscosity", "0,0012",
                               "--table", path("t.csv")});
    ASSERT_EQ(dot.status, 0) << dot.err;
    ASSERT_EQ(comma.status, 0) << comma.err;
    const std::vector<std::string> dotLines = splitLines(dot.out), commaLines = splitLines(comma.out);
    ASSERT_EQ(dotLines.size(), commaLines.size());
    for (size_t i = 0; i < dotLines.size(); ++i) {
        // The expected line is the dot run's line with each dot turned into a comma, so "0.25" has
        // to read "0,25". A line without dots meets both conditions below.
        std::string replaced = dotLines[i];
        std::replace(replaced.begin(), replaced.end(), '.', ',');
        // The formula lines of the report are texts, not numbers.
        EXPECT_TRUE(commaLines[i] == replaced || commaLines[i] == dotLines[i]) << commaLines[i];
    }
    // The loop also accepts lines left as they were, so by itself it would pass if the separator
    // had no effect at all. This requires a difference somewhere.
    EXPECT_NE(dot.out, comma.out);

    QFile csv(path("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    // With the comma as decimal sign the fields are parted by semicolons. The rows end in CR LF,
    // and splitting at LF leaves the CR on each.
    EXPECT_EQ(rows[0], "N;Tau, s;r, mkm;m, g;dm/dTau;A, g;P, g;Q, g\r");
    EXPECT_TRUE(rows[1].startsWith("1;")) << rows[1].toStdString();
    // Since semicolons part the fields, a comma in the row can only come from a number.
    EXPECT_TRUE(rows[1].contains(',')) << rows[1].toStdString();
}


// The program's JSON is parsed and set against the core functions called here on the same record,
// in the order of the calculation: points, classes and laws, curve fit, statistics, run estimate.
// Doubles are compared with exact equality, so any rounding when they are written as text fails
// the test.
TEST_F(AnalyzeProcess, JsonHoldsTheComputedDoublesInTheDocumentedLayout)
{
    const ProcessRun run = analyze({"--test-example", "--json", "--points", "15"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(splitLines(run.out).size(), 1u);  // one object, one line
    const json j = json::parse(run.out);

    // The order of the keys is part of the check. It is not alphabetical, so json has to be a type
    // that keeps the order of insertion, as nlohmann::ordered_json does; nlohmann::json would sort
    // the keys.
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "count", "parameters", "points", "table", "classes", "laws",
                                              "chosen", "curve_fit", "statistics", "run", "warnings", "report",
                                              "messages", "error"}));
    EXPECT_EQ(j["file"], "test.dat");
    EXPECT_EQ(j["count"], 600);
    EXPECT_EQ(j["parameters"]["points"], 15);
    EXPECT_EQ(j["parameters"]["viscosity"].get<double>(), 0.001);
    EXPECT_TRUE(j["error"].is_null());
    EXPECT_EQ(j["messages"].size(), 0u);

    // The core on the same record: every double must come back bit for bit.
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    // Does for the record what --points 15 does for the program, and must be set before the points
    // are computed.
    record->data.CalcPoints = 15;
    const SedimentationPoints p = ComputeSedimentation(record->data);
    // Pairs each short key of the JSON with the array it has to hold. Only the first 15 elements
    // are compared below, since the JSON carries the computed points and not the whole arrays.
    const std::pair<const char*, const std::array<double, MaxCalcPoints>*> columns[] = {
        {"tau", &p.Tau}, {"r", &p.Radius}, {"m", &p.Mass}, {"s", &p.Slope},
        {"A", &p.Intercept}, {"P", &p.Increment}, {"Q", &p.Sum}};
    for (const auto& [name, values] : columns) {
        ASSERT_EQ(j["points"][name].size(), 15u) << name;
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(j["points"][name][i].get<double>(), (*values)[i]) << name << i;
    }
    ASSERT_EQ(j["table"].size(), 16u);
    // Row 0 is the header, so point i, counted from 1, stands at index i of the JSON table.
    for (int32_t i = 1; i <= 15; ++i) {
        const auto row = TableRow(p, i, '.');
        EXPECT_EQ(j["table"][static_cast<size_t>(i)].get<std::vector<std::string>>(),
                  std::vector<std::string>(row.begin(), row.end()));
    }

    // The fit works on copies, so p stays as computed whatever is done to the arrays passed in.
    std::array<double, MaxCalcPoints> radii = p.Radius, increments = p.Increment;
    const LawFittingStage stage = FitDistribution(p.N, radii.data(), increments.data());
    // Refers into stage, which therefore has to stay a named object for as long as fit is used.
    const DistributionFit& fit = *stage.Fit;
    const size_t classes = fit.Classes.ClassCount;
    ASSERT_EQ(j["classes"]["radius"].size(), classes);
    for (size_t i = 0; i < classes; ++i) {
        EXPECT_EQ(j["classes"]["radius"][i].get<double>(), fit.Classes.Radius[i]);
        EXPECT_EQ(j["classes"]["weight"][i].get<int>(), fit.Classes.Weight[i]);
        EXPECT_EQ(j["classes"]["F"][i].get<double>(), fit.F[i]);
        EXPECT_EQ(j["classes"]["G"][i].get<double>(), fit.G[i]);
    }
    ASSERT_EQ(j["laws"].size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(j["laws"][k]["first"].get<double>(), fit.Laws[k].First);
        EXPECT_EQ(j["laws"][k]["second"].get<double>(), fit.Laws[k].Second);
        EXPECT_EQ(j["laws"][k]["Q"].get<double>(), fit.Laws[k].Q);
    }
    // The laws stand in the order Gaudin, Rosin-Rammler, Normal, LogNormal. For Gaudin the median
    // has to be worked out from both parameters, while for the Normal law it is the second
    // parameter itself.
    EXPECT_EQ(j["laws"][0]["median"].get<double>(), GaudinMedian(fit.Laws[0].First, fit.Laws[0].Second));
    EXPECT_EQ(j["laws"][2]["median"].get<double>(), fit.Laws[2].Second);
    // "median" is the report's d50: a median Stokes radius in um; the diameter is twice it.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(j["laws"][k]["median_radius_um"], j["laws"][k]["median"]) << k;
        // Exact equality holds here because doubling a binary floating point number changes only
        // its exponent; the halving of D50 further down is exact for the same reason.
        EXPECT_EQ(j["laws"][k]["median_diameter_um"].get<double>(), 2.0 * j["laws"][k]["median"].get<double>()) << k;
    }
    // This number counts from 1: the summary test takes one away before using "chosen" as an index
    // into "laws".
    EXPECT_EQ(j["chosen"], static_cast<int>(fit.Best));
    std::vector<std::string> report;
    AppendReport(fit, '.', report);
    EXPECT_EQ(j["report"].get<std::vector<std::string>>(), report);

    // "curve_fit": the fit of the whole curve of the same record, law by law in the report's order.
    const CurveFitResult curve = FitSettlingCurve(record->data);
    const json& c = j["curve_fit"];
    ASSERT_TRUE(curve.Best);
    EXPECT_EQ(c["best"], CurveLawName(*curve.Best));
    EXPECT_TRUE(c["failure"].is_null());
    ASSERT_EQ(c["laws"].size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const LawCurveFit& law = curve.Laws[k];
        const json& l = c["laws"][k];
        EXPECT_EQ(l["name"], j["laws"][k]["name"]) << k;
        ASSERT_TRUE(law.Fitted) << k;
        EXPECT_EQ(l["d10_um"].get<double>(), law.D10) << k;
        EXPECT_EQ(l["d50_um"].get<double>(), law.D50) << k;
        EXPECT_EQ(l["d90_um"].get<double>(), law.D90) << k;
        EXPECT_EQ(l["r50_um"].get<double>(), law.D50 / 2) << k;
        EXPECT_EQ(l["rms_g"].get<double>(), law.RmsG) << k;
        EXPECT_EQ(l["aic"].get<double>(), law.Aic) << k;
        ASSERT_EQ(l["d50_ci95_um"].size(), 2u) << k;
        // The interval's array has two elements in either case. When no interval is given both are
        // null and the status tells why, for example [null, null] with "run_too_short". The
        // optional bounds may be dereferenced only when the status is Given.
        const bool given = law.Interval == IntervalStatus::Given;
        EXPECT_EQ(l["d50_ci95_status"], given ? "given" : law.Interval == IntervalStatus::RunTooShort
                                                               ? "run_too_short" : "not_determined") << k;
        EXPECT_EQ(l["d50_ci95_um"][0].is_null(), !given) << k;
        EXPECT_EQ(l["d50_ci95_um"][1].is_null(), !given) << k;
        if (given) {
            EXPECT_EQ(l["d50_ci95_um"][0].get<double>(), *law.D50Low) << k;
            EXPECT_EQ(l["d50_ci95_um"][1].get<double>(), *law.D50High) << k;
        }
    }
    // "statistics": those of the best law over the sizes the run covers.
    const LawCurveFit& best = curve.Laws[static_cast<size_t>(*curve.Best)];
    const GrainStatistics stats = ComputeGrainStatistics(best.Law, best.Parameters, curve.FinestUm, curve.CoarsestUm);
    const json& st = j["statistics"];
    EXPECT_EQ(st["law"], CurveLawName(best.Law));
    EXPECT_EQ(st["d50_um"].get<double>(), best.D50);
    EXPECT_EQ(st["d16_um"].get<double>(), stats.D16);
    EXPECT_EQ(st["span"].get<double>(), stats.Span);
    EXPECT_EQ(st["folk_ward"]["sorting_phi"].get<double>(), stats.FolkWard.SortingPhi);
    EXPECT_EQ(st["folk_ward"]["sorting_class"], stats.FolkWard.SortingClass);
    // Equal sizes together with the lookup of each name below mean that the JSON has no class
    // beyond the computed ones. The loop's c hides the reference to "curve_fit" of the same name.
    ASSERT_EQ(st["wentworth"].size(), stats.Wentworth.size());
    for (const WentworthShare& c : stats.Wentworth)
        EXPECT_EQ(st["wentworth"][c.Name].get<double>(), c.Percent) << c.Name;
    EXPECT_EQ(j["warnings"].get<std::vector<std::string>>(),
              CurveFitWarnings(curve, {record->data.Viscosity, record->data.LiquidDensity,
                                       record->data.SubstanceDensity, record->data.Height}, '.'));
    // "run": the run rule on the same series for the planned N.
    const RunEstimate e = EstimateRun(record->data, record->data);
    const json& r = j["run"];
    EXPECT_EQ(r["verdict"], RunVerdictName(e.Verdict));
    // With the verdict NotYet there would be no meaningful numbers to compare below, so the test
    // stops here in that case.
    ASSERT_NE(e.Verdict, RunVerdict::NotYet);
    EXPECT_EQ(r["growth"].get<double>(), e.Growth);
    EXPECT_EQ(r["half_mass_time_s"].get<double>(), e.HalfMassTime);
    EXPECT_EQ(r["planned_points"], e.PlannedPoints);
    EXPECT_EQ(r["needed_points"], e.NeededPoints);
    EXPECT_EQ(r["samples_before_half_mass"], e.SamplesBeforeHalfMass);
}

// --water-temperature fills the liquid's viscosity and density from water's properties at that temperature,
// read with the run's separator; a temperature outside 5..40 °C or beside the fields it fills is refused.
TEST_F(AnalyzeProcess, WaterTemperatureGivesWatersViscosityAndDensity)
{
    const ProcessRun run = analyze({"--test-example", "--json", "--separator", ",", "--water-temperature", "25,5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json j = json::parse(run.out);
    // The expected value goes through text and back, as a number filled into a parameter field
    // does. The text may hold fewer digits than the computed double, so comparing with
    // WaterViscosity(25.5) itself could fail on the last digits.
    EXPECT_EQ(j["parameters"]["viscosity"].get<double>(),
              *ParseNumber(FormatGeneral(WaterViscosity(25.5), ','), ','));
    EXPECT_EQ(j["parameters"]["liquid_density"].get<double>(),
              *ParseNumber(FormatGeneral(WaterDensity(25.5), ','), ','));
    // A check against a plain number, independent of WaterViscosity, which the two expectations
    // above would follow even if it changed.
    EXPECT_NEAR(j["parameters"]["viscosity"].get<double>(), 0.000880, 0.000002);

    // The parser is called directly with the dot as separator. 4.9 and 40.5 lie just outside the
    // range, "20,5" has the wrong separator, and the last two give a temperature beside a field it
    // would fill, once in each order.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--water-temperature", "4.9"}, {"--water-temperature", "40.5"}, {"--water-temperature", "warm"},
             {"--water-temperature", "20,5"}, {"--water-temperature", "20", "--viscosity", "0.001"},
             {"--liquid-density", "1000", "--water-temperature", "20"}})
        EXPECT_THROW(cli::ParseAnalyzeOptions(wrong, '.'), cli::UsageError) << wrong[1];
    // The same refusal seen from outside: the usage error becomes exit status 2 and a message
    // naming the range.
    const ProcessRun refused = analyze({"--test-example", "--water-temperature", "45"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("от 5 до 40 °C"), std::string::npos) << refused.err;
}

// Records the calculation refuses or fails on: the messages and the error are those of the windows, and
// what was not computed is null.
TEST_F(AnalyzeProcess, FailingCalculationsGiveTheWindowsMessagesAndStatusOne)
{
    // A record with the options for the program and the matching dialog answer for the window.
    // tableShown tells whether the calculation gets far enough to fill the table before it fails.
    struct Case {
        const char* name;
        std::unique_ptr<MeasureRecord> record;
        QStringList options;
        Answer answer;
        bool tableShown;
    };
    // The viscosity "1,5" cannot be read because the run's separator is the dot. Only the falling
    // masses fill the table: their calculation ends at the Report stage, after the points have
    // been computed.
    Case cases[] = {
        {"two samples", makeRecord(2, [](int k) { return 0.1 * k; }), {}, {}, false},
        {"equal masses", makeRecord(50, [](int) { return 0.3; }), {}, {}, false},
        {"falling masses", makeRecord(200, [](int k) { return 1 - k / 400.0; }), {}, {}, true},
        {"unreadable viscosity", settlingRecord(), {"--viscosity", "1,5"}, {{}, {"1,5"}}, false},
        {"times going back", timesGoingBack(), {}, {}, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before the window runs on the same record, so the program reads the series as it
        // was made.
        QStringList args = {save("f.dat", c.record->data), "--json", "--separator", "."};
        args += c.options;
        const ProcessRun run = analyze(args);
        EXPECT_EQ(run.status, 1);
        const json j = json::parse(run.out);
        const WindowsRun windows = runWindows(c.record->data, c.answer);

        EXPECT_EQ(j["messages"].get<std::vector<std::string>>(), windows.messages);
        ASSERT_FALSE(j["error"].is_null());
        // A calculation can end in two ways: by an error, whose text is expected as it is, or by a
        // message of its own, and then "error" repeats the last of the messages.
        if (windows.error)
            EXPECT_EQ(j["error"], *windows.error);
        else  // the calculation stopped at its own message
            EXPECT_EQ(j["error"], windows.messages.back());
        // Each message has to appear on standard error behind the name of its input, so that it
        // can be told apart when several files are analysed.
        for (const auto& m : windows.messages)
            EXPECT_NE(run.err.find("f.dat: " + m), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(j["error"].get<std::string>()), std::string::npos);
        EXPECT_EQ(j["table"].is_null(), !c.tableShown);
        if (c.tableShown)
            EXPECT_EQ(j["table"].get<std::vector<std::vector<std::string>>>(), windows.table);
        else
            EXPECT_EQ(windows.table.size(), 1u);  // the header row only
        // The list of laws keeps its entries when the calculation fails, so a reader can always
        // index it; only the numbers in them become null.
        EXPECT_TRUE(j["laws"][3]["Q"].is_null());
        EXPECT_TRUE(j["laws"][3]["median_radius_um"].is_null());
        EXPECT_TRUE(j["laws"][3]["median_diameter_um"].is_null());
    }
}


}  // namespace
}  // namespace fm
