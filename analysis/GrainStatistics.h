// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics a sedimentology laboratory reports for a size distribution: percentile diameters, the
// span, Folk and Ward's graphic measures with their verbal classes, and the mass shares of the
// Udden-Wentworth classes. Computed from a fitted law of the curve fit; used by fallmass-analyze's JSON.
#pragma once

#include "analysis/CurveFit.h"

#include <string>
#include <vector>

namespace fm {

// Folk and Ward's graphic measures (1957) in phi units, phi = -log2(D / 1 mm); phi_n is the phi at which n %
// of the mass is coarser.
struct FolkWardMeasures {
    double MeanPhi = 0.0;     // (phi16 + phi50 + phi84) / 3
    double MeanUm = 0.0;      // the same mean as a diameter, 2^-MeanPhi mm
    double SortingPhi = 0.0;  // (phi84 - phi16) / 4 + (phi95 - phi5) / 6.6
    double Skewness = 0.0;    // (phi16 + phi84 - 2 phi50) / (2 (phi84 - phi16)) + (phi5 + phi95 - 2 phi50) / (2 (phi95 - phi5))
    double Kurtosis = 0.0;    // (phi95 - phi5) / (2.44 (phi75 - phi25))
    std::string MeanClass;      // the Udden-Wentworth class of the mean, e.g. "medium silt"
    std::string SortingClass;   // "very well sorted" ... "extremely poorly sorted"
    std::string SkewnessClass;  // "strongly fine skewed" ... "strongly coarse skewed"
    std::string KurtosisClass;  // "very platykurtic" ... "extremely leptokurtic"
};

// One Udden-Wentworth class: its name, its size range in um and the percentage of the mass in it.
struct WentworthShare {
    std::string Name;
    double LowerUm = 0.0;
    double UpperUm = 0.0;
    double Percent = 0.0;
};

struct GrainStatistics {
    double D10 = 0, D16 = 0, D25 = 0, D50 = 0, D75 = 0, D84 = 0, D90 = 0;  // um, share of the mass finer
    double Span = 0.0;  // (D90 - D10) / D50
    FolkWardMeasures FolkWard;
    std::vector<WentworthShare> Wentworth;  // the classes the run covers, finest first
};

// The class names of Folk and Ward's measures and of Udden-Wentworth sizes (boundaries belong to the
// coarser, better sorted, more symmetrical and more mesokurtic side).
std::string SortingClass(double sortingPhi);
std::string SkewnessClass(double skewness);
std::string KurtosisClass(double kurtosis);
std::string WentworthClass(double diameterUm);

// The statistics of `law` with `parameters` (a fitted law of the curve fit). The Udden-Wentworth classes
// are clay (below 3.9 um), very fine, fine, medium and coarse silt and very fine sand (62.5 to 125 um); of
// these the ones that overlap the sizes the run covers, from `finestUm` to `coarsestUm`. Values are checked:
// a law that gives no finite quantile raises fm::ArithmeticError.
GrainStatistics ComputeGrainStatistics(CurveLaw law, const LawParameters& parameters, double finestUm,
                                       double coarsestUm);

}  // namespace fm
