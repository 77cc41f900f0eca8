// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/IntervalDialog.h"

#include "chart/windows/SimpleChart.h"
#include "numeric/Checked.h"
#include "prompts/Prompts.h"
#include "prompts/StandardButtons.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int ClientWidth = 450;
constexpr int ClientHeight = 269;
constexpr int ChartHeight = 220;
// On a chart 450 pixels wide the plot runs from column 50 (smallest time) to column 400 (largest time).
constexpr int PlotLeft = 50;
constexpr int PlotRight = 400;
constexpr int PlotWidth = PlotRight - PlotLeft;
constexpr int FirstLineStart = 150;
constexpr int SecondLineStart = 300;
constexpr int GrabDistance = 2;  // a press this close to a line (in pixels) grabs it
constexpr int ButtonTop = 232;
constexpr int ButtonWidth = 77;
constexpr int ButtonHeight = 27;
constexpr int OkLeft = 251;
constexpr int CancelLeft = 131;

double columnFraction(int x)
{
    return (fm::Real(x - PlotLeft) / fm::Real(PlotWidth)).value();
}

}  // namespace

TCaseDlg::TCaseDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Выбор интервала"));
    setFixedSize(ClientWidth, ClientHeight);

    SimpleChart = new TSimpleChart(this);
    SimpleChart->setGeometry(0, 0, ClientWidth, ChartHeight);
    SimpleChart->setSCXDrawingMode(TSCXDrawing::ByTime);
    SimpleChart->setSCYDrawingMode(TSCYDrawing::ByFixed);
    SimpleChart->setSCDrawingMode(TSCDrawing::ByMultiLine);
    SimpleChart->setSCDrawingModeChange(false);
    SimpleChart->setSCDrawingDiff(false);
    SimpleChart->setSCXYWindowShowing(false);
    SimpleChart->setSCMstShowing(false);
    SimpleChart->setSCDrawPoints(false);
    SimpleChart->setSCDrawingTimeLine(true);
    SimpleChart->setSCGridLinesChange(false);
    // The move handler replaces the chart's own coordinate read-out.
    SimpleChart->setOnMouseDown(
        [this](Qt::MouseButton b, int x, int y) { fm::Guarded([&] { ImageMouseDown(b, x, y); }); });
    SimpleChart->setOnMouseMove(
        [this](Qt::MouseButtons held, int x, int y) { fm::Guarded([&] { ImageMouseMove(held, x, y); }); });
    SimpleChart->installEventFilter(this);
    SimpleChart->setOnMouseUp(
        [this](Qt::MouseButton b, int x, int y) { fm::Guarded([&] { ImageMouseUp(b, x, y); }); });

    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setGeometry(OkLeft, ButtonTop, ButtonWidth, ButtonHeight);
    BtnOK->setDefault(true);
    BitBtn1 = new QPushButton(fm::StandardButtonText(QDialogButtonBox::Cancel), this);
    BitBtn1->setGeometry(CancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
    connect(BtnOK, &QPushButton::clicked, this, [this] { fm::Guarded([this] { accept(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { fm::Guarded([this] { reject(); }); });
}

TCaseDlg::~TCaseDlg() = default;

void TCaseDlg::applyMarkerPen()
{
    fm::TCanvas& canvas = SimpleChart->Canvas();
    canvas.setPenColor(Qt::black);
    canvas.setPenStyle(fm::PenStyle::Dot);
    canvas.setPenMode(fm::PenMode::NotXor);
}

TIntervalChoice TCaseDlg::SelectInterval()
{
    applyMarkerPen();
    Dragging1 = false;
    Dragging2 = false;
    LinePos1 = FirstLineStart;
    LinePos2 = SecondLineStart;
    DrawMarker(LinePos1);
    DrawMarker(LinePos2);

    TIntervalChoice choice;
    choice.ModalResult = fm::Prompts().execModal(*this);
    const int a = std::min(LinePos1, LinePos2);
    const int b = std::max(LinePos1, LinePos2);
    choice.Lower = columnFraction(a);
    choice.Upper = columnFraction(b);
    return choice;
}

void TCaseDlg::DrawMarker(int x)
{
    // The pen is set again for every line: the chart's own drawing between two markers may have changed it.
    applyMarkerPen();
    fm::TCanvas& canvas = SimpleChart->Canvas();
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, ChartHeight);
    SimpleChart->update();
}

void TCaseDlg::ImageMouseDown(Qt::MouseButton button, int x, int)
{
    // Only the left button grabs: a right press opens the chart's menu, which takes the release with it.
    if (button != Qt::LeftButton) {
        endDrag();
        return;
    }
    if (std::abs(x - LinePos1) <= GrabDistance)
        Dragging1 = true;
    if (std::abs(x - LinePos2) <= GrabDistance)
        Dragging2 = true;
}

void TCaseDlg::ImageMouseMove(Qt::MouseButtons held, int x, int)
{
    // The release may have gone elsewhere (a menu, another window): a move without the left button ends it.
    if (!(held & Qt::LeftButton)) {
        endDrag();
        return;
    }
    if (x < PlotLeft || x > PlotRight)
        return;
    if (Dragging1) {
        DrawMarker(LinePos1);
        LinePos1 = static_cast<uint16_t>(x);
        DrawMarker(LinePos1);
    }
    if (Dragging2) {
        DrawMarker(LinePos2);
        LinePos2 = static_cast<uint16_t>(x);
        DrawMarker(LinePos2);
    }
}

void TCaseDlg::ImageMouseUp(Qt::MouseButton, int, int) { endDrag(); }

void TCaseDlg::endDrag()
{
    Dragging1 = false;
    Dragging2 = false;
}

void TCaseDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (Dragging1 || Dragging2)) {
        endDrag();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TCaseDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SimpleChart && (event->type() == QEvent::ContextMenu || event->type() == QEvent::Leave))
        endDrag();
    return QDialog::eventFilter(watched, event);
}

void TCaseDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
