// SPDX-License-Identifier: GPL-3.0-or-later
// The note a chart writes where a curve it cannot draw would be, so that once its message box is closed the
// plot area does not stay blank without a word. Used by TSimpleChart and by fallmass-analyze's chart
// picture, which show the same picture for the same series.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace fm {

class TCanvas;

// The chart's own message for a curve it cannot draw, as written (Russian); the note repeats it.
inline constexpr char CurveFailedSource[] = QT_TRANSLATE_NOOP("fm::CurveNote", "Невозможно отобразить данные");
inline const QString CurveFailedText = QString::fromUtf8(CurveFailedSource);

// The message in the program's language: what the chart's message box and its note show.
QString ShownCurveFailedText();

// Writes ShownCurveFailedText() at the top left inside the plot area, in the labels' font and colour on white,
// over whatever part of the curve was drawn before it failed.
void DrawCurveFailedNote(TCanvas& canvas);

}  // namespace fm
