// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/CurveNote.h"

#include "chart/Canvas.h"
#include "chart/PlotMap.h"

namespace fm {

namespace {

constexpr int NoteInset = 4;  // pixels between the plot frame and the note
constexpr int NoteFontPoints = 8;
const QString NoteFace = QStringLiteral("Times New Roman");

}  // namespace

QString ShownCurveFailedText()
{
    return QCoreApplication::translate("fm::CurveNote", CurveFailedSource);
}

void DrawCurveFailedNote(TCanvas& canvas)
{
    canvas.setBrushColor(colors::White);
    canvas.setFont(NoteFace, NoteFontPoints, colors::Blue);
    canvas.TextOut(PlotLeft + NoteInset, PlotTop + NoteInset, ShownCurveFailedText());
}

}  // namespace fm
