// SPDX-License-Identifier: GPL-3.0-or-later
// The note a chart writes where a curve it cannot draw would be, so that once its message box is closed the
// plot area does not stay blank without a word. Used by TSimpleChart and by fallmass-analyze's chart
// picture, which show the same picture for the same series.
#pragma once

#include <QString>

namespace fm {

class TCanvas;

// The chart's own message for a curve it cannot draw; the note repeats it.
inline const QString CurveFailedText = QStringLiteral("Невозможно отобразить данные");

// Writes CurveFailedText at the top left inside the plot area, in the labels' font and colour on white,
// over whatever part of the curve was drawn before it failed.
void DrawCurveFailedNote(TCanvas& canvas);

}  // namespace fm
