// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AnalysisOutput.h"

#include "numeric/NumberText.h"

namespace fm::cli {

namespace {

using json = nlohmann::ordered_json;

// A missing value is written as null, so its key stays in the object. Both branches are made json
// because the conditional needs one common type.
json optionalNumber(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }

// Copies the first n values only; callers pass the count in use, which may be less than the array
// holds.
json numbers(const double* values, size_t n) { return json(std::vector<double>(values, values + n)); }

// A missing value becomes an empty cell, which keeps the later columns of a summary row in place.
std::string optionalText(const std::optional<double>& v, char sep) { return v ? FormatGeneral(*v, sep) : std::string(); }

// The range is half open. Tabs go between the cells and not after the last one; an empty range
// still ends its line.
void writeTabbed(std::ostream& out, const char* const* begin, const char* const* end)
{
    for (auto it = begin; it != end; ++it)
        out << (it == begin ? "" : "\t") << *it;
    out << '\n';
}

const char* intervalStatusName(IntervalStatus s)
{
    switch (s) {
    case IntervalStatus::Given: return "given";
    case IntervalStatus::RunTooShort: return "run_too_short";
    case IntervalStatus::NotDetermined: return "not_determined";
    }
    // Only a value outside the enumerators gets here; the switch has no default, so a compiler can
    // warn about an enumerator left out.
    return "";
}

// The names of a law's two parameters, as its LawParameters holds them.
std::array<const char*, 2> parameterNames(CurveLaw law)
{
    // The order is a contract with curveLaw, which pairs name 0 with Parameters[0] and name 1 with
    // Parameters[1]. Swapping two names would label the numbers wrongly without any error.
    switch (law) {
    case CurveLaw::Gaudin: return {"k_um", "m"};
    case CurveLaw::RosinRammler: return {"b_um", "n"};
    case CurveLaw::Normal: return {"mean_um", "sd_um"};
    case CurveLaw::LogNormal: return {"d50_um", "sigma_g"};
    }
    return {"", ""};
}

// One law of the curve fit as an object. A fitted and a failed law have the same keys, so a reader
// tests "failure" and need not ask whether a key exists.
json curveLaw(const LawCurveFit& law)
{
    json j;
    j["name"] = CurveLawName(law.Law);
    if (!law.Fitted) {
        // The list below must name each key that the fitted branch writes; a key added there has
        // to be added here as well.
        j["failure"] = law.Failure;
        for (const char* key : {"parameters", "total_mass_g", "offset_g", "d10_um", "d50_um", "d90_um", "r10_um",
                                "r50_um", "r90_um", "d50_ci95_um", "d50_ci95_status", "rms_g", "aic"})
            j[key] = nullptr;
        return j;
    }
    j["failure"] = nullptr;
    const auto names = parameterNames(law.Law);
    // The inner keys depend on the law: Gaudin gives "k_um" and "m", LogNormal "d50_um" and
    // "sigma_g".
    j["parameters"] = {{names[0], law.Parameters[0]}, {names[1], law.Parameters[1]}};
    j["total_mass_g"] = law.TotalMass;
    j["offset_g"] = law.Offset;
    // Stokes diameters, and the Stokes radii (half of them) that the original report's figures are.
    j["d10_um"] = law.D10;
    j["d50_um"] = law.D50;
    j["d90_um"] = law.D90;
    // A D10 of 20 is written as d10_um 20 and r10_um 10.
    j["r10_um"] = law.D10 / 2;
    j["r50_um"] = law.D50 / 2;
    j["r90_um"] = law.D90 / 2;
    // Always two elements, low then high, and either may be null; the status beside it tells
    // whether the interval was given.
    j["d50_ci95_um"] = json::array({optionalNumber(law.D50Low), optionalNumber(law.D50High)});
    j["d50_ci95_status"] = intervalStatusName(law.Interval);
    j["rms_g"] = law.RmsG;
    j["aic"] = law.Aic;
    return j;
}

json curveFit(const CurveFitResult& fit)
{
    json laws = json::array();
    // The order of fit.Laws is kept, and failed laws stay in the list with their reason.
    for (const LawCurveFit& law : fit.Laws)
        laws.push_back(curveLaw(law));
    return {{"best", fit.Best ? json(CurveLawName(*fit.Best)) : json(nullptr)},
            {"failure", fit.Failure.empty() ? json(nullptr) : json(fit.Failure)},
            {"laws", std::move(laws)}};
}

json statistics(const CurveSizeAnalysis& c)
{
    // The null pointer converts to a JSON null, so "statistics" is present but null when there are
    // none.
    if (!c.Statistics)
        return nullptr;
    const GrainStatistics& s = *c.Statistics;
    const FolkWardMeasures& f = s.FolkWard;
    // Made an object at once, so that an empty list of classes gives {} and not null. The ordered
    // json type keeps the classes in the order they are stored.
    json wentworth = json::object();
    for (const WentworthShare& w : s.Wentworth)
        wentworth[w.Name] = w.Percent;
    // The figures belong to the best law, whose name is read from the fit without a test:
    // Statistics may be set only together with Fit.Best.
    return {{"law", CurveLawName(*c.Fit.Best)},
            {"d10_um", s.D10}, {"d16_um", s.D16}, {"d25_um", s.D25}, {"d50_um", s.D50},
            {"d75_um", s.D75}, {"d84_um", s.D84}, {"d90_um", s.D90}, {"span", s.Span},
            {"folk_ward", {{"mean_um", f.MeanUm}, {"mean_phi", f.MeanPhi}, {"sorting_phi", f.SortingPhi},
                           {"skewness", f.Skewness}, {"kurtosis", f.Kurtosis}, {"mean_class", f.MeanClass},
                           {"sorting_class", f.SortingClass}, {"skewness_class", f.SkewnessClass},
                           {"kurtosis_class", f.KurtosisClass}}},
            {"wentworth", std::move(wentworth)}};
}

const char* samplingName(RunSampling s)
{
    switch (s) {
    case RunSampling::Fits: return "fits";
    case RunSampling::TooSparse: return "too_sparse";
    case RunSampling::TooDense: return "too_dense";
    }
    return "";
}

// The run rule's verdict on the analysed series and the figures it was reached from (null before an estimate
// could be made: too few samples, or no mass on the pan).
json run(const RunEstimate& e)
{
    // With the verdict NotYet the other fields of the estimate hold no result. They are written as
    // null, so that a reader cannot take a default for a measured zero.
    const bool estimated = e.Verdict != RunVerdict::NotYet;
    const auto figure = [estimated](double v) { return estimated ? json(v) : json(nullptr); };
    return {{"verdict", RunVerdictName(e.Verdict)},
            {"elapsed_s", figure(e.Elapsed)},
            {"mass_g", figure(e.Mass)},
            {"growth", figure(e.Growth)},
            {"growth_per_minute", figure(e.GrowthPerMinute)},
            {"half_mass_time_s", figure(e.HalfMassTime)},
            {"smallest_radius_um", estimated ? optionalNumber(e.SmallestRadius) : json(nullptr)},
            {"planned_points", estimated ? json(e.PlannedPoints) : json(nullptr)},
            {"needed_points", estimated ? json(e.NeededPoints) : json(nullptr)},
            {"samples_before_half_mass", estimated ? json(e.SamplesBeforeHalfMass) : json(nullptr)},
            {"sampling", estimated ? json(samplingName(e.Sampling)) : json(nullptr)}};
}

// The best law of the curve fit, when there is one.
const LawCurveFit* bestLaw(const FileAnalysis& a)
{
    // Two things can be missing: the whole curve analysis, or a best law within it.
    if (!a.curveSize || !a.curveSize->Fit.Best)
        return nullptr;
    // The enumerator serves as the index, so Laws must be stored in the order of CurveLaw. The
    // pointer leads into the analysis passed in and is valid only as long as that is.
    return &a.curveSize->Fit.Laws[static_cast<size_t>(*a.curveSize->Fit.Best)];
}

}  // namespace

// The text form of one analysis: the tab-separated table when points were calculated, then the
// report lines, which are written in either case.
void WriteText(std::ostream& out, const FileAnalysis& a)
{
    if (a.points) {
        writeTabbed(out, TableHeader().data(), TableHeader().data() + TableHeader().size());
        for (const auto& row : a.table) {
            for (size_t c = 0; c < row.size(); ++c)
                out << (c == 0 ? "" : "\t") << row[c];
            out << '\n';
        }
        // The blank line parts the table from the report and is left out together with the table.
        out << '\n';
    }
    for (const std::string& line : a.report)
        out << line << '\n';
}

void WriteDiagnostics(std::ostream& err, const FileAnalysis& a)
{
    // Each line starts with the file's name, so the messages of several files can share one
    // stream.
    for (const std::string& m : a.messages)
        err << a.file << ": " << m << '\n';
    // A calculation stopped by one of its own messages has that message as its error too.
    if (a.error && (a.messages.empty() || a.messages.back() != *a.error))
        err << a.file << ": " << *a.error << '\n';
}

// Builds the JSON form of one analysis from the parts that exist. Each top-level key is written
// whatever happened, with null or an empty array for a missing part, so a new key needs a value in
// both branches.
json ToJson(const FileAnalysis& a)
{
    json j;
    j["file"] = a.file;
    j["count"] = a.count ? json(*a.count) : json(nullptr);
    if (a.parameters) {
        const CalcParametersUsed& p = *a.parameters;
        j["parameters"] = {{"points", p.points},
                           {"viscosity", p.viscosity},
                           {"liquid_density", p.liquidDensity},
                           {"substance_density", p.substanceDensity},
                           {"height", p.height}};
    } else {
        j["parameters"] = nullptr;
    }

    if (a.points) {
        const SedimentationPoints& p = *a.points;
        // The arrays are cut to the N points in use.
        const size_t n = static_cast<size_t>(p.N);
        j["points"] = {{"tau", numbers(p.Tau.data(), n)},      {"r", numbers(p.Radius.data(), n)},
                       {"m", numbers(p.Mass.data(), n)},       {"s", numbers(p.Slope.data(), n)},
                       {"A", numbers(p.Intercept.data(), n)},  {"P", numbers(p.Increment.data(), n)},
                       {"Q", numbers(p.Sum.data(), n)}};
        json table = json::array();
        // The header is the first row of "table". Its cells are the formatted strings that
        // WriteText prints, while "points" carries the plain numbers.
        table.push_back(json(std::vector<std::string>(TableHeader().begin(), TableHeader().end())));
        for (const auto& row : a.table)
            table.push_back(json(std::vector<std::string>(row.begin(), row.end())));
        j["table"] = std::move(table);
    } else {
        j["points"] = nullptr;
        j["table"] = nullptr;
    }

    if (a.fit) {
        const TSizeClasses& c = a.fit->Classes;
        const size_t n = c.ClassCount;
        // The radii and weights are written whenever there is a fit; F and G only once the class
        // fractions were computed, and null before that.
        j["classes"] = {{"radius", numbers(c.Radius, n)},
                        {"weight", std::vector<int>(c.Weight, c.Weight + n)},
                        {"F", a.classFractionsComputed ? numbers(a.fit->F.data(), n) : json(nullptr)},
                        {"G", a.classFractionsComputed ? numbers(a.fit->G.data(), n) : json(nullptr)}};
    } else {
        j["classes"] = nullptr;
    }
    json laws = json::array();
    for (int k = 0; k < LawCount; ++k) {
        // a.laws and LawNames() run in parallel: index k must mean the same law in both.
        const LawResult& law = a.laws[static_cast<size_t>(k)];
        // The laws are fitted to the table's Stokes radii, so the report's "d50" is a median radius; the
        // diameter is twice it.
        const std::optional<double> diameter =
            law.median ? std::optional<double>(*law.median * 2.0) : std::nullopt;
        // "median" and "median_radius_um" hold the same number: a median of 12.5 gives both as
        // 12.5 and a diameter of 25.
        laws.push_back({{"name", LawNames()[static_cast<size_t>(k)]},
                        {"first", optionalNumber(law.first)},
                        {"second", optionalNumber(law.second)},
                        {"median", optionalNumber(law.median)},
                        {"median_radius_um", optionalNumber(law.median)},
                        {"median_diameter_um", optionalNumber(diameter)},
                        {"Q", optionalNumber(law.q)}});
    }
    j["laws"] = std::move(laws);
    // The numeric value of the Law enumerator, not an index: a law's value is one more than its
    // position in "laws", so 2 means laws[1]. Null means no fit at all, which differs from a fit
    // that chose Law::None.
    j["chosen"] = a.fit ? json(static_cast<int>(a.fit->Best)) : json(nullptr);
    if (a.curveSize) {
        j["curve_fit"] = curveFit(a.curveSize->Fit);
        j["statistics"] = statistics(*a.curveSize);
        j["run"] = run(a.curveSize->Run);
        j["warnings"] = a.curveSize->Warnings;
    } else {
        j["curve_fit"] = nullptr;
        j["statistics"] = nullptr;
        j["run"] = nullptr;
        // An empty array rather than null, so a reader can loop over the warnings without a test.
        j["warnings"] = json::array();
    }
    j["report"] = a.report;
    j["messages"] = a.messages;
    j["error"] = a.error ? json(*a.error) : json(nullptr);
    return j;
}

// The column names for SummaryRow, which must be called with the same curveFit and produce its
// cells in this order: three fixed columns, two for each law, then five for the curve fit.
std::vector<std::string> SummaryHeader(bool curveFit)
{
    std::vector<std::string> header = {"file", "count", "chosen"};
    for (const char* name : LawNames()) {
        header.push_back(std::string(name) + " d50");
        header.push_back(std::string(name) + " Q");
    }
    if (curveFit)
        header.insert(header.end(), {"curve best", "curve D10, um", "curve D50, um", "curve D90, um", "run"});
    return header;
}

std::vector<std::string> SummaryRow(const FileAnalysis& a, char sep, bool curveFit)
{
    std::vector<std::string> row = {a.file, a.count ? std::to_string(*a.count) : std::string()};
    const bool chosen = a.fit && a.fit->Best != Law::None;
    // The enumerator less one is the index of the name, since None comes before the laws. No fit
    // and no chosen law both leave the cell empty.
    row.push_back(chosen ? LawNames()[static_cast<size_t>(a.fit->Best) - 1] : "");
    for (const LawResult& law : a.laws) {
        row.push_back(optionalText(law.median, sep));
        row.push_back(optionalText(law.q, sep));
    }
    if (!curveFit)
        return row;
    // Four cells in either case, filled or blank, so that the verdict of the run stays under its
    // own heading.
    if (const LawCurveFit* best = bestLaw(a))
        row.insert(row.end(), {CurveLawName(best->Law), FormatGeneral(best->D10, sep), FormatGeneral(best->D50, sep),
                               FormatGeneral(best->D90, sep)});
    else
        row.insert(row.end(), 4, std::string());
    // Independent of the best law: a run has its verdict here even when no law could be fitted.
    row.push_back(a.curveSize ? RunVerdictName(a.curveSize->Run.Verdict) : "");
    return row;
}

}  // namespace fm::cli
