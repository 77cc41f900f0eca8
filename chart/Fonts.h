// SPDX-License-Identifier: GPL-3.0-or-later
// The faces every picture and window of Fallmass is laid out in ("Times New Roman", "MS Sans Serif"), the
// installed faces with the same metrics that stand in for them, and the point size as a 96-dpi screen lays it
// out. Used by the canvas and by the window font.
#pragma once

#include <QString>

namespace fm {

// The installed face that stands in for `family` (case-insensitive); any other family as it is.
QString InstalledFace(const QString& family);
// Tells Qt's font substitution the same stand-ins, once per process, for text that names the logical faces.
void InstallFontSubstitutes();
// The em height in pixels of `pointSize` points on a 96-dpi screen, at least 1.
int PixelsAt96Dpi(int pointSize);

}  // namespace fm
