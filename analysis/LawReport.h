// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-line report of the law fitting: each law's parameters, median diameter and error, then the chosen
// law. The report window shows it and fallmass-analyze prints it; ReportFile.h writes it as a file.
#pragma once

#include "analysis/LawFitting.h"

#include <string>
#include <vector>

namespace fm {

// Appends the report lines (UTF-8) to `lines`: 31 lines, and a 32nd naming the chosen law when there is
// one. The medians are not protected: a degenerate law raises fm::ArithmeticError after the lines before
// it were appended.
void AppendReport(const DistributionFit& fit, char sep, std::vector<std::string>& lines);

}  // namespace fm
