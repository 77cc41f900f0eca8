// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/windows/SimpleChart.h"

#include "chart/ChartPainting.h"
#include "chart/CurveNote.h"
#include "chart/windows/CoordinatesWindow.h"
#include "chart/windows/ScaleWindow.h"
#include "prompts/Regional.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr int DefaultWidth = 450;
constexpr int DefaultHeight = 220;

const QString PointsFailedText = QStringLiteral("Invalid Operation!");

}  // namespace

TSimpleChart::TSimpleChart(QWidget* parent) : QWidget(parent)
{
    resize(DefaultWidth, DefaultHeight);
    // paintEvent covers every pixel it is asked for: the window need not paint a background below first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    createMenu();
    SaveDialog.title = QStringLiteral("Save Graphic");
    SaveDialog.filters = {QStringLiteral("Windows Bitmaps (*.bmp)"), QStringLiteral("All Files (*)")};
    SaveDialog.defaultSuffix = QStringLiteral("bmp");
    SaveDialog.folderKind = QStringLiteral("chart-picture");
    XYWindow = new TXYWindow();
    XYWindow->setOnClosed([this] { XYWindowItem->setChecked(false); });
    MstWindow = new TMstWindow();
    MstWindow->setWindowTitle(QStringLiteral("Mst."));
    m_onMouseMove = [this](Qt::MouseButtons, int x, int y) { ImageMouseMove(x, y); };
}

TSimpleChart::~TSimpleChart()
{
    delete XYWindow;
    delete MstWindow;
}

// ---- data and repaint ----

void TSimpleChart::SetData(int32_t N, const double* X, const double* Y)
{
    const int32_t n = N > 0 ? N : 0;
    m_data.N = n;
    m_data.X.assign(X, X + n);
    m_data.Y.assign(Y, Y + n);
}

void TSimpleChart::ClearData()
{
    m_data.N = 0;
    m_data.X.clear();
    m_data.Y.clear();
}

double TSimpleChart::XMin() const { return m_shown.map.xMin; }
double TSimpleChart::XMax() const { return m_shown.map.xMax; }
double TSimpleChart::YMin() const { return m_shown.map.yMin; }
double TSimpleChart::YMax() const { return m_shown.map.yMax; }
const TSimpleData& TSimpleChart::Data() const { return m_data; }
QImage& TSimpleChart::Picture()
{
    m_shown.forget();
    return m_picture;
}

fm::TCanvas& TSimpleChart::Canvas()
{
    m_shown.forget();
    return m_canvas;
}

fm::ChartOptions TSimpleChart::currentOptions() const
{
    fm::ChartOptions options = m_options;
    options.autoScale = MstItem->isChecked();
    options.gridLines = GridLinesItem->isChecked();
    options.timeLines = TimeLineItem->isChecked();
    options.firstDiff = Diff1Item->isChecked();
    options.secondDiff = Diff2Item->isChecked();
    return options;
}

void TSimpleChart::Repaint()
{
    if (m_shown.kept() && RepaintChangedColumns())
        return;
    m_shown.forget();
    update();
    DrawAxes();
    DrawCurve();
    DrawDifferences();
    if (m_options.drawPoints)
        DrawPoints();
    if (TimeLineItem->isChecked())
        DrawTimeMarks();
    const fm::ChartOptions options = currentOptions();
    if (m_curveDrawn && m_shown.curve.uniform() && DrawsOnlyTheCurve(options))
        m_shown.keep(m_picture.size(), options, fm::RegionalDecimalSeparator());
}

bool TSimpleChart::DrawsOnlyTheCurve(const fm::ChartOptions& options) const
{
    return !options.drawPoints && !options.firstDiff && !options.secondDiff && !(options.timeLines && m_timeMarks);
}

bool TSimpleChart::RepaintChangedColumns()
{
    const fm::ChartOptions options = currentOptions();
    const char sep = fm::RegionalDecimalSeparator();
    const QSize size(width(), height());
    if (!m_shown.canRedrawChanges(size, options, sep) || m_picture.size() != size || !DrawsOnlyTheCurve(options))
        return false;
    // The canvas is left as a whole repaint expects it, however this ends.
    struct CanvasState {
        fm::TCanvas& canvas;
        std::vector<fm::PlacedText>* texts;
        ~CanvasState()
        {
            canvas.setClip(nullptr);
            canvas.setRecorder(nullptr, true);
            canvas.setTextLog(texts);
            canvas.setTextReachLog(nullptr);
        }
    } restore{m_canvas, &m_shown.texts};
    try {
        fm::PlotMap map = m_shown.map;
        ScaleToData(map, options, sep);

        // The texts of the frame and the ticks, written nowhere, and the curve's pixels, painted nowhere.
        std::vector<fm::PlacedText> texts;
        std::vector<QRect> reach;
        const fm::ClipRects nowhere;
        m_canvas.setClip(&nowhere);
        m_canvas.setTextLog(&texts);
        m_canvas.setTextReachLog(&reach);
        fm::DrawFrameAndTitles(m_canvas, options);
        fm::DrawTicks(m_canvas, map, options, sep);
        m_canvas.setTextLog(nullptr);
        m_canvas.setTextReachLog(nullptr);
        m_canvas.setClip(nullptr);
        fm::PaintedPixels& curve = m_shown.nextCurve(size.width(), size.height());
        m_canvas.setRecorder(&curve, false);
        fm::DrawModeCurve(m_canvas, map, m_data, options);
        m_canvas.setRecorder(nullptr, true);
        const std::optional<fm::ChangedTiles> changed = m_shown.changedTiles(texts, reach);
        if (!changed)
            return false;

        if (!changed->tiles.empty()) {
            // The tiles exactly as a whole repaint draws them: the frame and the ticks with their labels, then
            // the curve over them.
            const fm::ClipRects& tiles = changed->tiles;
            m_canvas.setClip(&tiles);
            fm::ClearOutsideFrame(m_picture, &tiles);
            fm::DrawFrameAndTitles(m_canvas, options);
            fm::DrawTicks(m_canvas, map, options, sep);
            m_canvas.setClip(nullptr);
            const QRgb colour = curve.colour();
            auto* bits = reinterpret_cast<QRgb*>(m_picture.bits());
            const qsizetype stride = m_picture.bytesPerLine() / qsizetype(sizeof(QRgb));
            for (const QRect& tile : tiles)
                for (int x = tile.left(); x <= tile.right(); ++x)
                    curve.forEachInColumn(x, [&](int y) {
                        if (y >= tile.top() && y <= tile.bottom())
                            bits[y * stride + x] = colour;
                    });
            // Tiles over half the picture: all of it is shown again, one rectangle costs the window system less.
            if (changed->area * 2 > qint64(size.width()) * size.height()) {
                update();
            } else {
                QRegion region;
                for (const QRect& tile : tiles)
                    region += tile;
                update(region);
            }
        }
        m_shown.advance(map, std::move(texts), std::move(reach));
        m_curveFailureShown = false;
        return true;
    } catch (const std::exception&) {
        // The whole repaint that follows meets the same fault and reports it as it always does.
        m_shown.forget();
        return false;
    }
}

void TSimpleChart::DrawAxes()
{
    m_menuAttached = true;
    // A new white picture; the buffer of the last one is reused when the size has not changed, so a repaint
    // on every poll tick does not allocate a full-screen image each time, and only what the frame does not
    // cover is whitened here (the frame paints its own white inside).
    if (m_picture.size() == QSize(width(), height()))
        fm::ClearOutsideFrame(m_picture);
    else
        m_picture = fm::NewPicture(width(), height());
    m_shown.texts.clear();
    m_shown.textReach.clear();
    m_canvas.setTextLog(&m_shown.texts);
    m_canvas.setTextReachLog(&m_shown.textReach);
    const fm::ChartOptions options = currentOptions();
    fm::DrawFrameAndTitles(m_canvas, options);
    m_shown.map.width = width();
    m_shown.map.height = height();
    const char sep = fm::RegionalDecimalSeparator();
    ScaleToData(m_shown.map, options, sep);
    fm::DrawTicks(m_canvas, m_shown.map, options, sep);
    // The texts drawn later (the failure note, the time marks) are logged without their columns.
    m_canvas.setTextReachLog(nullptr);
}

// The x range from the series' times; the y range from its values, or as typed in the scale window.
void TSimpleChart::ScaleToData(fm::PlotMap& map, const fm::ChartOptions& options, char sep) const
{
    fm::SeriesXRange(m_data, map.xMin, map.xMax);
    if (options.autoScale)
        fm::SeriesYRange(m_data, map.yMin, map.yMax);
    else
        fm::TypedYRange(MstWindow->EditMin->text(), MstWindow->EditMax->text(), sep, map.yMin, map.yMax);
}

void TSimpleChart::DrawCurve()
{
    m_curveDrawn = false;
    m_shown.curve.reset(m_picture.width(), m_picture.height());
    m_canvas.setRecorder(&m_shown.curve, true);
    try {
        fm::DrawModeCurve(m_canvas, m_shown.map, m_data, currentOptions());
        m_canvas.setRecorder(nullptr, true);
        m_curveDrawn = true;
        m_curveFailureShown = false;
    } catch (const std::exception&) {
        m_canvas.setRecorder(nullptr, true);
        fm::DrawCurveFailedNote(m_canvas);
        // One box for one failure: the repaints that follow (a poll tick while the box is still open, a
        // resize) show the note alone, until the mode changes or a curve is drawn again.
        if (!std::exchange(m_curveFailureShown, true))
            fm::ShowMessage(fm::ShownCurveFailedText(), this);
    }
}

void TSimpleChart::DrawDifferences()
{
    const fm::ChartOptions options = currentOptions();
    if (options.firstDiff)
        fm::DrawDerivativeCurve(m_canvas, m_shown.map, m_data, options, 1);
    if (options.secondDiff)
        fm::DrawDerivativeCurve(m_canvas, m_shown.map, m_data, options, 2);
}

void TSimpleChart::DrawPoints()
{
    try {
        fm::DrawPointSquares(m_canvas, m_shown.map, m_data);
    } catch (const std::exception&) {
        fm::ShowMessage(PointsFailedText, this);
    }
}

void TSimpleChart::DrawTimeMarks()
{
    if (m_timeMarks)
        fm::DrawTimeMarkLines(m_canvas, m_shown.map, m_data, *m_timeMarks, m_options.xDrawing,
                              fm::RegionalDecimalSeparator());
}

void TSimpleChart::setTimeMarks(const TSCTimeMarks* marks) { m_timeMarks = marks; }

// ---- widget events ----

void TSimpleChart::paintEvent(QPaintEvent* event)
{
    // Only what is asked for: a tick that changed a few columns copies those columns alone. What the picture
    // does not cover (the control grown since the last Repaint) shows the window's background.
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        const QRect onPicture = rect & m_picture.rect();
        if (!onPicture.isEmpty()) {
            // The whole picture under a clip rectangle: Qt's fastest copy, faster than a part of the picture.
            painter.setClipRect(onPicture);
            painter.drawImage(0, 0, m_picture);
            painter.setClipping(false);
        }
        for (const QRect& rest : QRegion(rect).subtracted(QRegion(m_picture.rect())))
            painter.fillRect(rest, palette().window());
    }
}

void TSimpleChart::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_onMouseDown)
        fm::Guarded([&] { m_onMouseDown(event->button(), p.x(), p.y()); });
}

void TSimpleChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_onMouseMove)
        fm::Guarded([&] { m_onMouseMove(event->buttons(), p.x(), p.y()); });
}

void TSimpleChart::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_onMouseUp)
        fm::Guarded([&] { m_onMouseUp(event->button(), p.x(), p.y()); });
}

void TSimpleChart::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menuAttached)
        MainPopMenu->popup(event->globalPos());
}

void TSimpleChart::setOnMouseDown(MouseHandler h) { m_onMouseDown = std::move(h); }
void TSimpleChart::setOnMouseMove(MouseMoveHandler h) { m_onMouseMove = std::move(h); }
void TSimpleChart::setOnMouseUp(MouseHandler h) { m_onMouseUp = std::move(h); }

// Strictly inside the plot area only; the ranges and the size are those the last repaint drew with, so the
// read-out names the values under the mouse on the picture shown even when the control was resized since.
// Ranges that cannot be mapped (a repaint that failed on non-finite data) leave the read-out as it was.
void TSimpleChart::ImageMouseMove(int x, int y)
{
    const fm::PlotMap& map = m_shown.map;
    if (!map.insidePlot(x, y))
        return;
    try {
        const fm::Real vx = map.xAt(x), vy = map.yAt(y);
        const char sep = fm::RegionalDecimalSeparator();
        XYWindow->XCaption->setText(fm::ReadoutText(m_options.xTitle, vx.value(), sep));
        XYWindow->YCaption->setText(fm::ReadoutText(m_options.yTitle, vy.value(), sep));
        XYWindow->XCaption->adjustSize();
        XYWindow->YCaption->adjustSize();
        XYWindow->update();
    } catch (const fm::ArithmeticError&) {
    }
}

// ---- published properties ----

TSCXDrawing TSimpleChart::SCXDrawingMode() const { return m_options.xDrawing; }
void TSimpleChart::setSCXDrawingMode(TSCXDrawing v)
{
    m_options.xDrawing = v;
    update();
}

TSCYDrawing TSimpleChart::SCYDrawingMode() const { return m_options.yDrawing; }
void TSimpleChart::setSCYDrawingMode(TSCYDrawing v)
{
    m_options.yDrawing = v;
    update();
}

TSCDrawing TSimpleChart::SCDrawingMode() const { return m_options.mode; }
void TSimpleChart::setSCDrawingMode(TSCDrawing v)
{
    m_options.mode = v;
    m_curveFailureShown = false;
    applyModeMenu();
    update();
}

bool TSimpleChart::SCDrawingModeChange() const { return m_drawingModeChange; }
void TSimpleChart::setSCDrawingModeChange(bool v)
{
    m_drawingModeChange = v;
    for (QAction* item : {Line1Item, byLineItem, byMultiLineItem, bySplineStrainItem, bySplineSmoothItem,
                          bySpline2PItem, bySpline3PItem, byLagrangItem, byHistogramItem})
        item->setVisible(v);
    update();
}

bool TSimpleChart::SCDrawingDiff() const { return m_drawingDiff; }
void TSimpleChart::setSCDrawingDiff(bool v)
{
    m_drawingDiff = v;
    applyModeMenu();
    update();
}

bool TSimpleChart::SCXYWindowShowing() const { return m_xyWindowShowing; }
void TSimpleChart::setSCXYWindowShowing(bool v)
{
    m_xyWindowShowing = v;
    Line4Item->setVisible(v);
    XYWindowItem->setVisible(v);
    update();
}

bool TSimpleChart::SCMstShowing() const { return m_mstShowing; }
void TSimpleChart::setSCMstShowing(bool v)
{
    m_mstShowing = v;
    MstItem->setVisible(v);
    update();
}

double TSimpleChart::SCSmoothValue() const { return m_options.smoothValue; }
void TSimpleChart::setSCSmoothValue(double v)
{
    m_options.smoothValue = v;
    m_curveFailureShown = false;
    update();
}

bool TSimpleChart::SCDrawPoints() const { return m_options.drawPoints; }
void TSimpleChart::setSCDrawPoints(bool v)
{
    m_options.drawPoints = v;
    update();
}

QString TSimpleChart::SCXTitle() const { return m_options.xTitle; }
void TSimpleChart::setSCXTitle(const QString& v)
{
    m_options.xTitle = v;
    update();
}

QString TSimpleChart::SCYTitle() const { return m_options.yTitle; }
void TSimpleChart::setSCYTitle(const QString& v)
{
    m_options.yTitle = v;
    update();
}

bool TSimpleChart::SCDrawingTimeLine() const { return m_drawingTimeLine; }
void TSimpleChart::setSCDrawingTimeLine(bool v)
{
    m_drawingTimeLine = v;
    TimeLineItem->setVisible(v && m_options.xDrawing == TSCXDrawing::ByTime);
    update();
}

bool TSimpleChart::SCGridLinesChange() const { return m_gridLinesChange; }
void TSimpleChart::setSCGridLinesChange(bool v)
{
    m_gridLinesChange = v;
    GridLinesItem->setVisible(v);
    update();
}
