// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveSizeText.h"

#include "numeric/NumberText.h"
#include "texts/Texts.h"

namespace fm {

namespace {

// Turns a finished size analysis into display text: the cells of the table of laws and the lines
// printed under it. Wording is translated when a row or line is built, so the static tables hold
// only source texts and never a finished translation. Numbers pass through the formatters with the
// caller's separator. CurveSizeLines relies on the fit, the best law and the statistics being
// tested in that order before it reads any measures.
std::string num(double v, char sep) { return FormatSignificant(v, 4, sep); }

// The class names as GrainStatistics gives them (and the JSON keeps them) with the texts they are shown as.
// The sorting and skewness texts read after "сортировка ..." and "асимметрия ...", whose gender they take.
struct GrainClassName {
    const char* code;
    // Source text, not yet translated: GrainClassText looks it up under the context
    // "fm::GrainClasses", so the entries must be marked with that same context.
    const char* text;
};
// The codes must match the names in GrainStatistics letter for letter. A code renamed on one side
// only is no longer found, and the raw English name then appears in the window. The codes are all
// different, so the order of the entries does not affect the lookup.
constexpr GrainClassName GrainClassNames[] = {
    {"clay", TranslatableText("fm::GrainClasses", "глина")},
    {"very fine silt", TranslatableText("fm::GrainClasses", "очень мелкий алеврит")},
    {"fine silt", TranslatableText("fm::GrainClasses", "мелкий алеврит")},
    {"medium silt", TranslatableText("fm::GrainClasses", "средний алеврит")},
    {"coarse silt", TranslatableText("fm::GrainClasses", "крупный алеврит")},
    {"very fine sand", TranslatableText("fm::GrainClasses", "очень мелкий песок")},
    {"fine sand", TranslatableText("fm::GrainClasses", "мелкий песок")},
    {"medium sand", TranslatableText("fm::GrainClasses", "средний песок")},
    {"coarse sand", TranslatableText("fm::GrainClasses", "крупный песок")},
    {"very coarse sand", TranslatableText("fm::GrainClasses", "очень крупный песок")},
    {"gravel", TranslatableText("fm::GrainClasses", "гравий")},
    {"very well sorted", TranslatableText("fm::GrainClasses", "очень хорошая")},
    {"well sorted", TranslatableText("fm::GrainClasses", "хорошая")},
    {"moderately well sorted", TranslatableText("fm::GrainClasses", "умеренно хорошая")},
    {"moderately sorted", TranslatableText("fm::GrainClasses", "умеренная")},
    {"poorly sorted", TranslatableText("fm::GrainClasses", "плохая")},
    {"very poorly sorted", TranslatableText("fm::GrainClasses", "очень плохая")},
    {"extremely poorly sorted", TranslatableText("fm::GrainClasses", "крайне плохая")},
    {"strongly fine skewed", TranslatableText("fm::GrainClasses", "сильно положительная")},
    {"fine skewed", TranslatableText("fm::GrainClasses", "положительная")},
    {"near symmetrical", TranslatableText("fm::GrainClasses", "почти симметричная")},
    {"coarse skewed", TranslatableText("fm::GrainClasses", "отрицательная")},
    {"strongly coarse skewed", TranslatableText("fm::GrainClasses", "сильно отрицательная")},
    {"very platykurtic", TranslatableText("fm::GrainClasses", "очень платикуртическое")},
    {"platykurtic", TranslatableText("fm::GrainClasses", "платикуртическое")},
    {"mesokurtic", TranslatableText("fm::GrainClasses", "мезокуртическое")},
    {"leptokurtic", TranslatableText("fm::GrainClasses", "лептокуртическое")},
    {"very leptokurtic", TranslatableText("fm::GrainClasses", "очень лептокуртическое")},
    {"extremely leptokurtic", TranslatableText("fm::GrainClasses", "крайне лептокуртическое")},
};

// The cell for the 95 % interval of d50. IntervalStatus::Given requires both D50Low and D50High to
// hold a value, since they are dereferenced without a test; the other states yield words and leave
// the bounds unread.
std::string interval(const LawCurveFit& law, char sep)
{
    switch (law.Interval) {
    case IntervalStatus::Given:
        return num(*law.D50Low, sep) + " … " + num(*law.D50High, sep);
    case IntervalStatus::RunTooShort:
        return TranslateText("fm::CurveSizeText", "серия коротка");
    case IntervalStatus::NotDetermined:
        break;
    }
    return TranslateText("fm::CurveSizeText", "не определен");
}

}  // namespace

std::string GrainClassText(const std::string& code)
{
    // A std::string is compared with a C string here, so the characters are compared and not the
    // pointers.
    for (const GrainClassName& name : GrainClassNames)
        if (code == name.code)
            return TranslateText("fm::GrainClasses", name.text);
    return code;
}

// The column order is a contract with CurveLawRow, which fills its cells by bare index: moving a
// title here means moving the matching row[] assignment there. The array is static, so the
// returned reference stays valid after the call.
const std::array<const char*, CurveLawColumns>& CurveLawHeader()
{
    static const std::array<const char*, CurveLawColumns> header = {
        TranslatableText("fm::CurveSizeText", "Закон"),    TranslatableText("fm::CurveSizeText", "d10, мкм"),
        TranslatableText("fm::CurveSizeText", "d50, мкм"), TranslatableText("fm::CurveSizeText", "d90, мкм"),
        TranslatableText("fm::CurveSizeText", "d50: 95 %, мкм"), TranslatableText("fm::CurveSizeText", "r50, мкм"),
        TranslatableText("fm::CurveSizeText", "СКО, г"),   "AIC"};
    return header;
}

// Cells start as empty strings, so a law that was not fitted leaves columns 2 to 7 blank after its
// name and reason.
std::array<std::string, CurveLawColumns> CurveLawRow(const LawCurveFit& law, bool best, char sep)
{
    std::array<std::string, CurveLawColumns> row;
    row[0] = std::string(CurveLawName(law.Law)) + (best ? " *" : "");
    // Leaving here keeps the diameters, the interval and the criteria of an unfitted law from
    // being formatted as if they were results.
    if (!law.Fitted) {
        row[1] = FormatText(TranslateText("fm::CurveSizeText", "не подобран: %1"), {law.Failure});
        return row;
    }
    row[1] = num(law.D10, sep);
    row[2] = num(law.D50, sep);
    row[3] = num(law.D90, sep);
    row[4] = interval(law, sep);
    // The fit works in diameters, and the table's r50 is a radius: a D50 of 30 um is shown as 15.
    row[5] = num(law.D50 / 2, sep);
    row[6] = FormatSignificant(law.RmsG, 3, sep);
    row[7] = FormatFixed(law.Aic, 6, 1, sep);
    return row;
}

std::vector<std::string> CurveSizeLines(const CurveSizeAnalysis& a, char sep)
{
    std::vector<std::string> lines;
    // The order of these tests matters. AnalyzeCurveSize fills StatisticsFailure only when there
    // is a best law, so a missing law has to be caught before missing statistics, or the line
    // would end without a reason. Reaching the last branch means that both Best and Statistics
    // hold a value, which the dereferences there need.
    if (!a.Fit.Failure.empty()) {
        lines.push_back(FormatText(TranslateText("fm::CurveSizeText", "Кривая не подобрана: %1"), {a.Fit.Failure}));
    } else if (!a.Fit.Best) {
        lines.push_back(TranslateText("fm::CurveSizeText", "Ни один закон не подобран."));
    } else if (!a.Statistics) {
        lines.push_back(
            FormatText(TranslateText("fm::CurveSizeText", "Статистика не вычислена: %1"), {a.StatisticsFailure}));
    } else {
        const GrainStatistics& s = *a.Statistics;
        const FolkWardMeasures& f = s.FolkWard;
        lines.push_back(FormatText(
            TranslateText("fm::CurveSizeText", "Лучший закон (* в таблице): %1; диаметры Стокса, мкм:"),
            {CurveLawName(*a.Fit.Best)}));
        // The percentile lines are symbols and numbers only, so they bypass translation and read
        // the same in every language.
        lines.push_back("D10 = " + num(s.D10, sep) + "   D16 = " + num(s.D16, sep) + "   D25 = " + num(s.D25, sep)
                        + "   D50 = " + num(s.D50, sep));
        lines.push_back("D75 = " + num(s.D75, sep) + "   D84 = " + num(s.D84, sep) + "   D90 = " + num(s.D90, sep)
                        + "   span (D90 - D10) / D50 = " + FormatSignificant(s.Span, 3, sep));
        // The phi scale is minus the base-2 logarithm of the size in mm, so 62.5 um is 4 phi and a
        // larger phi means a finer grain.
        lines.push_back(FormatText(TranslateText("fm::CurveSizeText", "Folk & Ward: среднее %1 мкм (%2 phi, %3)"),
                                   {num(f.MeanUm, sep), FormatSignificant(f.MeanPhi, 3, sep),
                                    GrainClassText(f.MeanClass)}));
        lines.push_back(FormatText(TranslateText("fm::CurveSizeText", "  сортировка %1 phi (%2), асимметрия %3 (%4)"),
                                   {FormatSignificant(f.SortingPhi, 3, sep), GrainClassText(f.SortingClass),
                                    FormatSignificant(f.Skewness, 3, sep), GrainClassText(f.SkewnessClass)}));
        lines.push_back(FormatText(TranslateText("fm::CurveSizeText", "  эксцесс %1 (%2)"),
                                   {FormatSignificant(f.Kurtosis, 3, sep), GrainClassText(f.KurtosisClass)}));
        std::string classes = TranslateText("fm::CurveSizeText", "Udden-Wentworth, % массы:");
        // Each class adds a space, its name, a space, its percentage and a semicolon, which leaves
        // one semicolon too many after the last class.
        for (const WentworthShare& w : s.Wentworth) {
            classes += ' ';
            classes += GrainClassText(w.Name);
            classes += ' ';
            classes += FormatFixed(w.Percent, 4, 1, sep);
            classes += ';';
        }
        // Removes that last semicolon. With no classes nothing was appended, and pop_back would
        // cut the final byte of the heading instead.
        if (!s.Wentworth.empty())
            classes.pop_back();
        lines.push_back(classes);
    }
    // The run verdict and the warnings come after whichever branch ran above, so they are shown
    // even when no law was fitted. An empty text from RunEstimateText is taken to mean that there
    // is no estimate yet.
    const std::string run = RunEstimateText(a.Run, sep);
    lines.push_back(run.empty() ? TranslateText("fm::CurveSizeText",
                                                "Серия: оценки длины еще нет (мало отсчетов или нет массы на чашке)")
                                : FormatText(TranslateText("fm::CurveSizeText", "Серия: %1"), {run}));
    for (const std::string& w : a.Warnings)
        lines.push_back(FormatText(TranslateText("fm::CurveSizeText", "Внимание: %1"), {w}));
    return lines;
}

}  // namespace fm
