// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/WindowFont.h"

#include "chart/Fonts.h"

#include <QStringList>

namespace fm {

namespace {

constexpr int WindowFontPoints = 8;

}  // namespace

QFont WindowFont()
{
    InstallFontSubstitutes();
    QFont font;
    // A fallback with Cyrillic glyphs where the metric-compatible face is missing.
    font.setFamilies({InstalledFace(QStringLiteral("MS Sans Serif")), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(PixelsAt96Dpi(WindowFontPoints));
    return font;
}

}  // namespace fm
