// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the smoothing weight R that the operator types for "Сглаживание сплайном".
#pragma once

#include <string_view>

namespace fm {

// The answer as a whole number: blanks around it are dropped, then an optional sign and decimal digits,
// nothing else (no blank inside, no decimal separator), within the 32-bit range. Throws std::runtime_error with a readable message for any other text
// and for a negative weight, which the smoothing spline cannot use.
double ParseSmoothingWeight(std::string_view text);

}  // namespace fm
