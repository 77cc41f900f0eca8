// SPDX-License-Identifier: GPL-3.0-or-later
// TSimpleChart's popup menu: its items in their order, the sections the drawing mode shows, and what each item
// does. The published properties that show or hide items are with the others in SimpleChart.cpp.
#include "chart/windows/SimpleChart.h"

#include "chart/PictureFiles.h"
#include "chart/windows/CoordinatesWindow.h"
#include "chart/windows/ScaleWindow.h"
#include "numeric/NumberText.h"
#include "numeric/SeriesHelpers.h"
#include "prompts/Regional.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <stdexcept>

namespace {

const QString SmoothValueFailedText = QStringLiteral("Invalid Value!");

// A mode and the caption its item gets. The position of a row in ModeItems counts too: createMenu
// pairs row i with modeFields[i], so a row moved or added here must be moved or added there.
struct ModeItemSpec {
    TSCDrawing mode;
    const char* caption;
};
// Menu order of the mode items.
constexpr ModeItemSpec ModeItems[] = {
    {TSCDrawing::ByLine, "By Line (N > 2)"},
    {TSCDrawing::ByMultiLine, "By MultiLine"},
    {TSCDrawing::BySplineStrain, "By Strain Spline (N > 3)"},
    {TSCDrawing::BySplineSmooth, "By Smooth Spline (N > 3)"},
    {TSCDrawing::BySpline2P, "By Spline 2P (N > 3)"},
    {TSCDrawing::BySpline3P, "By Spline 3P (N > 3)"},
    {TSCDrawing::ByLagrang, "By Lagrange (N <= 100)"},
    {TSCDrawing::ByHistogram, "By Histogram (N > 2)"},
};

}  // namespace

// A caption "-" makes a separator. It carries no text: a menu style may draw a separator's text as a
// section heading.
QAction* TSimpleChart::addItem(const QString& caption)
{
    // The separator comes back as an action like any other, so the Line1Item to Line4Item fields
    // can be hidden together with the section they head.
    if (caption == QLatin1String("-"))
        return MainPopMenu->addSeparator();
    return MainPopMenu->addAction(caption);
}

// The order of the calls is the order of the popup. It must run before the first Repaint or
// property setter, because currentOptions and applyModeMenu use the item pointers without testing
// them.
void TSimpleChart::createMenu()
{
    MainPopMenu = new QMenu(this);
    SaveGraphicItem = addItem(QStringLiteral("Save As..."));
    CopyGraphicItem = addItem(QStringLiteral("Copy To ClipBoard"));
    Line1Item = addItem(QStringLiteral("-"));
    // In an exclusive group checking one item unchecks the others, so applyModeMenu needs to check
    // only the item of the current mode.
    auto* modes = new QActionGroup(MainPopMenu);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // Same order as ModeItems: entry 0 is byLineItem for ByLine, entry 7 byHistogramItem for
    // ByHistogram.
    QAction** modeFields[] = {&byLineItem,   &byMultiLineItem, &bySplineStrainItem, &bySplineSmoothItem,
                              &bySpline2PItem, &bySpline3PItem,  &byLagrangItem,      &byHistogramItem};
    for (size_t i = 0; i < std::size(ModeItems); ++i) {
        QAction* item = addItem(QString::fromLatin1(ModeItems[i].caption));
        item->setCheckable(true);
        modes->addAction(item);
        *modeFields[i] = item;
        // A copy for the lambda, which is called long after the loop index is gone.
        const TSCDrawing mode = ModeItems[i].mode;
        // The signal is triggered and not toggled: setChecked does not emit it, so the check set
        // by applyModeMenu does not call ModeItemClick again.
        connect(item, &QAction::triggered, this, [this, mode] { fm::Guarded([this, mode] { ModeItemClick(mode); }); });
    }
    Line2Item = addItem(QStringLiteral("-"));
    SmoothValueItem = addItem(QStringLiteral("Smooth Value"));
    Line3Item = addItem(QStringLiteral("-"));
    Diff1Item = addItem(QStringLiteral("Firt Diff."));
    Diff2Item = addItem(QStringLiteral("Two Diff."));
    Line4Item = addItem(QStringLiteral("-"));
    XYWindowItem = addItem(QStringLiteral("Smt. Window"));
    MstItem = addItem(QStringLiteral("Auto Mst."));
    GridLinesItem = addItem(QStringLiteral("Grid Lines"));
    TimeLineItem = addItem(QStringLiteral("Time Lines"));
    for (QAction* check : {Diff1Item, Diff2Item, XYWindowItem, MstItem, GridLinesItem, TimeLineItem})
        check->setCheckable(true);
    // Checked means the y range comes from the data, so the first Repaint does not depend on what
    // the scale window's boxes hold.
    MstItem->setChecked(true);

    auto guarded = [this](QAction* item, void (TSimpleChart::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { fm::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(SaveGraphicItem, &TSimpleChart::SaveGraphicItemClick);
    guarded(CopyGraphicItem, &TSimpleChart::CopyGraphicItemClick);
    guarded(SmoothValueItem, &TSimpleChart::SmoothValueItemClick);
    // Checkable items have their check inverted by the action itself before these run.
    guarded(Diff1Item, &TSimpleChart::Repaint);
    // No handler of its own is needed: Repaint reads the new check mark through currentOptions.
    guarded(Diff2Item, &TSimpleChart::Repaint);
    guarded(XYWindowItem, &TSimpleChart::XYWindowItemClick);
    guarded(MstItem, &TSimpleChart::MstItemClick);
    guarded(GridLinesItem, &TSimpleChart::Repaint);
    guarded(TimeLineItem, &TSimpleChart::Repaint);
}

QAction* TSimpleChart::modeItem(TSCDrawing mode) const
{
    switch (mode) {
    case TSCDrawing::ByLine: return byLineItem;
    case TSCDrawing::ByMultiLine: return byMultiLineItem;
    case TSCDrawing::BySplineStrain: return bySplineStrainItem;
    case TSCDrawing::BySplineSmooth: return bySplineSmoothItem;
    case TSCDrawing::ByHistogram: return byHistogramItem;
    case TSCDrawing::BySpline2P: return bySpline2PItem;
    case TSCDrawing::BySpline3P: return bySpline3PItem;
    case TSCDrawing::ByLagrang: return byLagrangItem;
    }
    // Reached only by a value outside the enumerators; callers can use the result without a null
    // test.
    return byLineItem;
}

void TSimpleChart::applyModeMenu()
{
    const TSCDrawing m = m_options.mode;
    const bool smooth = m == TSCDrawing::BySplineSmooth;
    Line2Item->setVisible(smooth);
    SmoothValueItem->setVisible(smooth);
    // The host must allow derivatives and the mode must be one of two splines: with m_drawingDiff
    // set, ByLine still hides the section and BySplineStrain shows it.
    const bool diff = m_drawingDiff && (m == TSCDrawing::BySplineStrain || smooth);
    Line3Item->setVisible(diff);
    Diff1Item->setVisible(diff);
    Diff2Item->setVisible(diff);
    modeItem(m)->setChecked(true);
}

// ---- item actions ----

void TSimpleChart::SaveGraphicItemClick()
{
    if (const auto name = fm::Prompts().saveFileName(this, SaveDialog))
        fm::SavePictureAsBmp(m_picture, *name);
}

// The picture as it stands, with whatever a host drew on it through Canvas(); nothing is redrawn
// first.
void TSimpleChart::CopyGraphicItemClick() { QGuiApplication::clipboard()->setImage(m_picture); }

void TSimpleChart::ModeItemClick(TSCDrawing mode)
{
    // The setter only stores the mode and schedules the old picture to be shown again; Repaint
    // builds the new curve.
    setSCDrawingMode(mode);
    Repaint();
}

void TSimpleChart::SmoothValueItemClick()
{
    const QString text =
        fm::Prompts().inputBox(this, QStringLiteral("Smooth Value"), QStringLiteral("R = "), QStringLiteral("1"));
    try {
        const auto value = fm::ParseNumber(text.toStdString(), fm::RegionalDecimalSeparator());
        // Text that is no number takes the same way out as an exception from the parsing: the
        // message, then a smooth value of 0.
        if (!value)
            throw std::runtime_error("not a number");
        m_options.smoothValue = *value;
        // A new value may fail anew, so DrawCurve is allowed to show its message box once more.
        m_curveFailureShown = false;
        Repaint();
    } catch (const std::exception&) {
        fm::ShowMessage(SmoothValueFailedText, this);
        m_options.smoothValue = 0.0;
    }
}

void TSimpleChart::XYWindowItemClick()
{
    // The action has already flipped its check, so the check is the wanted state. Closing the
    // window by itself unchecks the item through the callback set in the constructor.
    if (XYWindowItem->isChecked())
        XYWindow->show();
    else
        XYWindow->hide();
}

void TSimpleChart::MstItemClick()
{
    // The boxes start from the range of the data, whichever way the item was switched. An empty
    // series has no minimum or maximum, so the boxes then keep their text.
    if (m_data.N > 0) {
        const char sep = fm::RegionalDecimalSeparator();
        MstWindow->EditMin->setText(QString::fromStdString(fm::FormatFixed(fm::ArrayMin(m_data.N, m_data.Y.data()), 4, 3, sep)));
        MstWindow->EditMax->setText(QString::fromStdString(fm::FormatFixed(fm::ArrayMax(m_data.N, m_data.Y.data()), 4, 3, sep)));
    }
    // Unchecked, the picture changes only if the window is accepted. After a cancel the item stays
    // unchecked, and the next Repaint takes its y range from the boxes.
    if (MstItem->isChecked())
        Repaint();
    else if (fm::Prompts().execModal(*MstWindow) == QDialog::Accepted)
        Repaint();
}
