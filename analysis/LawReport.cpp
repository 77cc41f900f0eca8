// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/LawReport.h"

#include "numeric/Checked.h"
#include "numeric/NumberText.h"
#include "texts/Texts.h"

namespace fm {

namespace {

std::string fmt(double v, char sep) { return FormatFixed(v, 3, 3, sep); }

// One law's block of the report: its title (translated where the report is built), its formula, the labels
// of its two parameters and its median diameter d50 from them. The formulas and labels are the same in every
// language.
struct LawReportBlock {
    const char* Title;
    const char* Formula;
    const char* FirstLabel;
    const char* SecondLabel;
    double (*Median)(double first, double second);
};

constexpr LawReportBlock LawReportBlocks[LawCount] = {
    {TranslatableText("fm::LawReport", "Паpаметpы pаспpеделения по фоpмуле Годена"),
     "P(d)=0.8*l/a^l*d^(l-1)",
     "l=", "a=", GaudinMedian},
    {TranslatableText("fm::LawReport", "Паpаметpы pаспpеделения по фоpмуле Розина-Раммлеpа"),
     "P(d)=a/d*(d/b)^a*exp(-(d/b)^a);",
     "a=", "b=", RosinRammlerMedian},
    {TranslatableText("fm::LawReport", "Паpаметpы pаспpеделения по Hоpмальному закону"),
     "P(d)=1/(Sqr(2*Pi)*S)*exp(-(d-d50)^2/(2*S^2))",
     "S=", "d50=", [](double, double d50) { return d50; }},
    {TranslatableText("fm::LawReport", "Паpаметpы pаспpеделения по Логаpифмически Hоpмальному закону"),
     "P(d)=1/(Sqr(2*Pi)*d*ln(S))*exp(-(ln(d)-ln(d50))^2/(2*(ln(S))^2))",
     "ln(S)=", "ln(d50)=", [](double, double lnD50) { return Exp(lnD50).value(); }},
};

}  // namespace

void AppendReport(const DistributionFit& fit, char sep, std::vector<std::string>& lines)
{
    const std::string formulaIntro = TranslateText("fm::LawReport", "дифференциальная кривая описывается формулой");
    const std::string medianPrefix = TranslateText("fm::LawReport", "Медианный диаметр d50=");
    const std::string micrometres = TranslateText("fm::LawReport", " мкм");
    const std::string errorPrefix = TranslateText("fm::LawReport", "Интегральная оценка погрешности Q=");

    for (int k = 0; k < LawCount; ++k) {
        const LawReportBlock& block = LawReportBlocks[k];
        const auto& law = fit.Laws[k];
        if (k > 0)
            lines.emplace_back();
        lines.push_back(TranslateText("fm::LawReport", block.Title));
        lines.push_back(formulaIntro);
        lines.push_back(block.Formula);
        lines.push_back(block.FirstLabel + fmt(law.First, sep));
        lines.push_back(block.SecondLabel + fmt(law.Second, sep));
        // Not guarded: a median that cannot be computed ends the report here, after the lines above.
        lines.push_back(medianPrefix + fmt(block.Median(law.First, law.Second), sep) + micrometres);
        lines.push_back(errorPrefix + fmt(law.Q, sep));
    }

    switch (fit.Best) {
    case Law::Gaudin:
        lines.push_back(TranslateText("fm::LawReport", "Данные описываются фоpмулой Годена"));
        break;
    case Law::RosinRammler:
        lines.push_back(TranslateText("fm::LawReport", "Данные описываются фоpмулой Розина-Раммлеpа"));
        break;
    case Law::Normal:
        lines.push_back(TranslateText("fm::LawReport", "Данные описываются Ноpмальным законом"));
        break;
    case Law::LogNormal:
        lines.push_back(TranslateText("fm::LawReport", "Данные описываются Логаpифмически ноpмальным законом"));
        break;
    case Law::None: break;
    }
}

}  // namespace fm
