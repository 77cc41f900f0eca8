// SPDX-License-Identifier: GPL-3.0-or-later
// What fallmass-analyze prints for an analysed input: the text (results table, empty line, report), the
// JSON object, the lines for standard error, and the summary over several inputs.
#pragma once

#include "cli/FileAnalysis.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace fm::cli {

// The table (header row and N rows, tab-separated), an empty line and the report lines; nothing for the
// parts not produced.
void WriteText(std::ostream& out, const FileAnalysis& a);
// Each message, then the error unless it is the last message: "FILE: text" per line.
void WriteDiagnostics(std::ostream& err, const FileAnalysis& a);

// The JSON object of one input. Numbers are the doubles themselves (written in the shortest form that reads
// back as the same double); values not computed are null; "table" starts with the header row, so
// table[i] is the row of point i.
// "curve_fit" holds the fit of the whole curve: "best" (a law's name), "failure", and "laws", one object per
// law with its parameters, d10_um, d50_um, d90_um (Stokes diameters) and r10_um ... (radii),
// d50_ci95_um [low, high] (nulls where the run cannot tell, d50_ci95_status says why), rms_g and aic.
// "statistics": those of the best law (GrainStatistics): "law", d10_um ... d90_um, span, folk_ward (mean_um,
// mean_phi, sorting_phi, skewness, kurtosis and their classes), wentworth (class name -> percent of the mass,
// for the classes the run covers); null without a fitted law.
// "run": the run rule on the analysed series for the planned N: "verdict" ("enough", "too_short",
// "more_points", "too_long") and the figures behind it (elapsed_s, mass_g, growth, growth_per_minute,
// half_mass_time_s, smallest_radius_um, planned_points, needed_points, samples_before_half_mass and sampling:
// "fits", "too_sparse", "too_dense"; null before an estimate can be made).
// "warnings": the texts of Stokes' law's validity for the best law's sizes, numbers with the separator.
nlohmann::ordered_json ToJson(const FileAnalysis& a);

// One summary line per input: file, count, chosen law, then each law's d50 and Q; with `curveFit` (the
// --summary file) also the curve fit's best law, its D10, D50 and D90 (Stokes diameters, um) and the run's
// verdict. Numbers in the general 15-digit format with `sep`; empty fields for values not computed.
std::vector<std::string> SummaryHeader(bool curveFit);
std::vector<std::string> SummaryRow(const FileAnalysis& a, char sep, bool curveFit);

}  // namespace fm::cli
