// SPDX-License-Identifier: GPL-3.0-or-later
// The font every Fallmass window is laid out in: "MS Sans Serif" 8 pt as a 96-dpi screen shows it, in the
// installed face with the same metrics that the pictures' canvas uses. Windows set it on themselves.
#pragma once

#include <QFont>

namespace fm {

QFont WindowFont();

}  // namespace fm
