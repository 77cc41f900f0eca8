// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CurveSizeText.h"

#include "numeric/NumberText.h"

namespace fm {

namespace {

std::string num(double v, char sep) { return FormatSignificant(v, 4, sep); }

std::string interval(const LawCurveFit& law, char sep)
{
    switch (law.Interval) {
    case IntervalStatus::Given:
        return num(*law.D50Low, sep) + " … " + num(*law.D50High, sep);
    case IntervalStatus::RunTooShort:
        return "серия коротка";
    case IntervalStatus::NotDetermined:
        break;
    }
    return "не определен";
}

}  // namespace

const std::array<const char*, CurveLawColumns>& CurveLawHeader()
{
    static const std::array<const char*, CurveLawColumns> header = {
        "Закон", "d10, мкм", "d50, мкм", "d90, мкм", "d50: 95 %, мкм", "r50, мкм", "СКО, г", "AIC"};
    return header;
}

std::array<std::string, CurveLawColumns> CurveLawRow(const LawCurveFit& law, bool best, char sep)
{
    std::array<std::string, CurveLawColumns> row;
    row[0] = std::string(CurveLawName(law.Law)) + (best ? " *" : "");
    if (!law.Fitted) {
        row[1] = "не подобран: " + law.Failure;
        return row;
    }
    row[1] = num(law.D10, sep);
    row[2] = num(law.D50, sep);
    row[3] = num(law.D90, sep);
    row[4] = interval(law, sep);
    row[5] = num(law.D50 / 2, sep);
    row[6] = FormatSignificant(law.RmsG, 3, sep);
    row[7] = FormatFixed(law.Aic, 6, 1, sep);
    return row;
}

std::vector<std::string> CurveSizeLines(const CurveSizeAnalysis& a, char sep)
{
    std::vector<std::string> lines;
    if (!a.Fit.Failure.empty()) {
        lines.push_back("Кривая не подобрана: " + a.Fit.Failure);
    } else if (!a.Fit.Best) {
        lines.push_back("Ни один закон не подобран.");
    } else if (!a.Statistics) {
        lines.push_back("Статистика не вычислена: " + a.StatisticsFailure);
    } else {
        const GrainStatistics& s = *a.Statistics;
        const FolkWardMeasures& f = s.FolkWard;
        lines.push_back("Лучший закон (* в таблице): " + std::string(CurveLawName(*a.Fit.Best))
                        + "; диаметры Стокса, мкм:");
        lines.push_back("D10 = " + num(s.D10, sep) + "   D16 = " + num(s.D16, sep) + "   D25 = " + num(s.D25, sep)
                        + "   D50 = " + num(s.D50, sep));
        lines.push_back("D75 = " + num(s.D75, sep) + "   D84 = " + num(s.D84, sep) + "   D90 = " + num(s.D90, sep)
                        + "   span (D90 - D10) / D50 = " + FormatSignificant(s.Span, 3, sep));
        lines.push_back("Folk & Ward: среднее " + num(f.MeanUm, sep) + " мкм (" + FormatSignificant(f.MeanPhi, 3, sep)
                        + " phi, " + f.MeanClass + ")");
        lines.push_back("  сортировка " + FormatSignificant(f.SortingPhi, 3, sep) + " phi (" + f.SortingClass
                        + "), асимметрия " + FormatSignificant(f.Skewness, 3, sep) + " (" + f.SkewnessClass + ")");
        lines.push_back("  эксцесс " + FormatSignificant(f.Kurtosis, 3, sep) + " (" + f.KurtosisClass + ")");
        std::string classes = "Udden-Wentworth, % массы:";
        for (const WentworthShare& w : s.Wentworth)
            classes += " " + w.Name + " " + FormatFixed(w.Percent, 4, 1, sep) + ";";
        if (!s.Wentworth.empty())
            classes.pop_back();
        lines.push_back(classes);
    }
    const std::string run = RunEstimateText(a.Run, sep);
    lines.push_back(run.empty() ? std::string("Серия: оценки длины еще нет (мало отсчетов или нет массы на чашке)")
                                : "Серия: " + run);
    for (const std::string& w : a.Warnings)
        lines.push_back("Внимание: " + w);
    return lines;
}

}  // namespace fm
