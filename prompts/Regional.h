// SPDX-License-Identifier: GPL-3.0-or-later
// The user's regional decimal separator, read from the system locale at each call.
#pragma once

namespace fm {

char RegionalDecimalSeparator();

}  // namespace fm
