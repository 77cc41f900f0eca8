// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/GrainStatistics.h"

#include "numeric/Checked.h"

#include <array>
#include <cmath>

namespace fm {

namespace {

// phi of a diameter in um.
Real phi(double diameterUm) { return -Ln(Real(diameterUm) / Real(1000.0)) / Ln(Real(2.0)); }

// The diameter in um with the share q of the mass finer.
double quantile(CurveLaw law, const LawParameters& p, double q) { return Real(LawQuantile(law, p, q)).value(); }

struct SizeClass {
    const char* name;
    double lowerUm;  // 2^-phi mm
    double upperUm;
};
// Udden-Wentworth: clay below 8 phi, silt 8..4 phi in four classes, then the sand classes.
const std::array<SizeClass, 6> ReportedClasses = {{{"clay", 0.0, 3.90625},
                                                    {"very fine silt", 3.90625, 7.8125},
                                                    {"fine silt", 7.8125, 15.625},
                                                    {"medium silt", 15.625, 31.25},
                                                    {"coarse silt", 31.25, 62.5},
                                                    {"very fine sand", 62.5, 125.0}}};

}  // namespace

std::string SortingClass(double s)
{
    if (s < 0.35) return "very well sorted";
    if (s < 0.50) return "well sorted";
    if (s < 0.71) return "moderately well sorted";
    if (s < 1.00) return "moderately sorted";
    if (s < 2.00) return "poorly sorted";
    if (s < 4.00) return "very poorly sorted";
    return "extremely poorly sorted";
}

std::string SkewnessClass(double sk)
{
    if (sk > 0.30) return "strongly fine skewed";
    if (sk > 0.10) return "fine skewed";
    if (sk >= -0.10) return "near symmetrical";
    if (sk >= -0.30) return "coarse skewed";
    return "strongly coarse skewed";
}

std::string KurtosisClass(double k)
{
    if (k < 0.67) return "very platykurtic";
    if (k < 0.90) return "platykurtic";
    if (k <= 1.11) return "mesokurtic";
    if (k <= 1.50) return "leptokurtic";
    if (k <= 3.00) return "very leptokurtic";
    return "extremely leptokurtic";
}

std::string WentworthClass(double d)
{
    for (const SizeClass& c : ReportedClasses)
        if (d < c.upperUm)
            return c.name;
    if (d < 250) return "fine sand";
    if (d < 500) return "medium sand";
    if (d < 1000) return "coarse sand";
    if (d < 2000) return "very coarse sand";
    return "gravel";
}

GrainStatistics ComputeGrainStatistics(CurveLaw law, const LawParameters& p, double finestUm, double coarsestUm)
{
    GrainStatistics s;
    s.D10 = quantile(law, p, 0.10);
    s.D16 = quantile(law, p, 0.16);
    s.D25 = quantile(law, p, 0.25);
    s.D50 = quantile(law, p, 0.50);
    s.D75 = quantile(law, p, 0.75);
    s.D84 = quantile(law, p, 0.84);
    s.D90 = quantile(law, p, 0.90);
    s.Span = ((Real(s.D90) - Real(s.D10)) / Real(s.D50)).value();

    // phi_n: n % of the mass coarser, so the diameter with 100 - n % finer.
    const Real phi5 = phi(quantile(law, p, 0.95));
    const Real phi16 = phi(s.D84);
    const Real phi25 = phi(s.D75);
    const Real phi50 = phi(s.D50);
    const Real phi75 = phi(s.D25);
    const Real phi84 = phi(s.D16);
    const Real phi95 = phi(quantile(law, p, 0.05));
    FolkWardMeasures& f = s.FolkWard;
    f.MeanPhi = ((phi16 + phi50 + phi84) / Real(3.0)).value();
    f.MeanUm = (Real(1000.0) * Exp(-Real(f.MeanPhi) * Ln(Real(2.0)))).value();
    f.SortingPhi = ((phi84 - phi16) / Real(4.0) + (phi95 - phi5) / Real(6.6)).value();
    f.Skewness = ((phi16 + phi84 - Real(2.0) * phi50) / (Real(2.0) * (phi84 - phi16)) +
                  (phi5 + phi95 - Real(2.0) * phi50) / (Real(2.0) * (phi95 - phi5)))
                     .value();
    f.Kurtosis = ((phi95 - phi5) / (Real(2.44) * (phi75 - phi25))).value();
    f.MeanClass = WentworthClass(f.MeanUm);
    f.SortingClass = SortingClass(f.SortingPhi);
    f.SkewnessClass = SkewnessClass(f.Skewness);
    f.KurtosisClass = KurtosisClass(f.Kurtosis);

    auto undersize = [&](double d) { return d > 0.0 ? Real(LawUndersize(law, p, d)).value() : 0.0; };
    for (const SizeClass& c : ReportedClasses) {
        if (c.upperUm <= finestUm || c.lowerUm >= coarsestUm)
            continue;
        const double percent = 100.0 * (undersize(c.upperUm) - undersize(c.lowerUm));
        s.Wentworth.push_back({c.name, c.lowerUm, c.upperUm, Real(percent).value()});
    }
    return s;
}

}  // namespace fm
