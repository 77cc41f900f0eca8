// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/windows/SimpleChart.h"

#include "chart/ChartPainting.h"
#include "chart/CurveNote.h"
#include "chart/windows/ScaleWindow.h"
#include "chart/windows/CoordinatesWindow.h"
#include "prompts/Regional.h"

#include "numeric/NumberText.h"
#include "numeric/SeriesHelpers.h"

#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <stdexcept>
#include <utility>

namespace {

constexpr int DefaultWidth = 450;
constexpr int DefaultHeight = 220;

// A repaint of what changed: the width of the tiles it redraws and shows again.
constexpr int TileColumns = 32;

const QString PointsFailedText = QStringLiteral("Invalid Operation!");
const QString SmoothValueFailedText = QStringLiteral("Invalid Value!");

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

// A caption "-" makes a separator. It carries no text: a menu style may draw a separator's text as a
// section heading.
QAction* TSimpleChart::addItem(const QString& caption)
{
    if (caption == QLatin1String("-"))
        return MainPopMenu->addSeparator();
    return MainPopMenu->addAction(caption);
}

void TSimpleChart::createMenu()
{
    MainPopMenu = new QMenu(this);
    SaveGraphicItem = addItem(QStringLiteral("Save As..."));
    CopyGraphicItem = addItem(QStringLiteral("Copy To ClipBoard"));
    Line1Item = addItem(QStringLiteral("-"));
    auto* modes = new QActionGroup(MainPopMenu);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    QAction** modeFields[] = {&byLineItem,   &byMultiLineItem, &bySplineStrainItem, &bySplineSmoothItem,
                              &bySpline2PItem, &bySpline3PItem,  &byLagrangItem,      &byHistogramItem};
    for (size_t i = 0; i < std::size(ModeItems); ++i) {
        QAction* item = addItem(QString::fromLatin1(ModeItems[i].caption));
        item->setCheckable(true);
        modes->addAction(item);
        *modeFields[i] = item;
        const TSCDrawing mode = ModeItems[i].mode;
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
    MstItem->setChecked(true);

    auto guarded = [this](QAction* item, void (TSimpleChart::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { fm::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(SaveGraphicItem, &TSimpleChart::SaveGraphicItemClick);
    guarded(CopyGraphicItem, &TSimpleChart::CopyGraphicItemClick);
    guarded(SmoothValueItem, &TSimpleChart::SmoothValueItemClick);
    // Checkable items have their check inverted by the action itself before these run.
    guarded(Diff1Item, &TSimpleChart::Repaint);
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
    return byLineItem;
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

double TSimpleChart::XMin() const { return m_map.xMin; }
double TSimpleChart::XMax() const { return m_map.xMax; }
double TSimpleChart::YMin() const { return m_map.yMin; }
double TSimpleChart::YMax() const { return m_map.yMax; }
const TSimpleData& TSimpleChart::Data() const { return m_data; }
QImage& TSimpleChart::Picture()
{
    m_shown.valid = false;
    return m_picture;
}

fm::TCanvas& TSimpleChart::Canvas()
{
    m_shown.valid = false;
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
    if (RepaintChangedColumns())
        return;
    m_shown.valid = false;
    update();
    DrawAxes();
    DrawCurve();
    DrawDifferences();
    if (m_options.drawPoints)
        DrawPoints();
    if (TimeLineItem->isChecked())
        DrawTimeMarks();
    const fm::ChartOptions options = currentOptions();
    if (m_curveDrawn && m_curvePixels.uniform() && DrawsOnlyTheCurve(options))
        m_shown = {true, m_picture.size(), options, fm::RegionalDecimalSeparator()};
}

bool TSimpleChart::DrawsOnlyTheCurve(const fm::ChartOptions& options) const
{
    return !options.drawPoints && !options.firstDiff && !options.secondDiff && !(options.timeLines && m_timeMarks);
}

bool TSimpleChart::RepaintChangedColumns()
{
    if (!m_shown.valid)
        return false;
    const fm::ChartOptions options = currentOptions();
    const char sep = fm::RegionalDecimalSeparator();
    const QSize size(width(), height());
    if (size != m_shown.size || m_picture.size() != size || !(options == m_shown.options) || sep != m_shown.sep
        || !DrawsOnlyTheCurve(options))
        return false;
    const int w = size.width(), h = size.height();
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
    } restore{m_canvas, &m_texts};
    try {
        fm::PlotMap map = m_map;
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
        if (texts.size() != m_texts.size() || reach.size() != m_textReach.size())
            return false;
        m_newCurvePixels.reset(w, h);
        m_canvas.setRecorder(&m_newCurvePixels, false);
        fm::DrawModeCurve(m_canvas, map, m_data, options);
        m_canvas.setRecorder(nullptr, true);
        if (!m_newCurvePixels.uniform())
            return false;

        // The rows that changed in each column: where the curve's pixels differ, and where a changed text
        // was or is now.
        if (m_curvePixels.width() != w || m_curvePixels.height() != h)
            return false;
        std::vector<int> top(size_t(w), h), bottom(size_t(w), -1);
        for (int x = 0; x < w; ++x)
            m_newCurvePixels.differingRows(m_curvePixels, x, top[size_t(x)], bottom[size_t(x)]);
        auto markRect = [&](const QRect& r) {
            for (int x = std::max(r.left(), 0); x <= std::min(r.right(), w - 1); ++x) {
                top[size_t(x)] = std::min(top[size_t(x)], std::max(r.top(), 0));
                bottom[size_t(x)] = std::max(bottom[size_t(x)], std::min(r.bottom(), h - 1));
            }
        };
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] == m_texts[i])
                continue;
            markRect(reach[i]);
            markRect(m_textReach[i]);
        }
        // They are redrawn and shown again by tiles a few columns wide, each as high as its changed rows.
        fm::ClipRects tiles;
        qint64 area = 0;
        for (int x0 = 0; x0 < w; x0 += TileColumns) {
            QRect tile;
            for (int x = x0; x < std::min(x0 + TileColumns, w); ++x)
                if (top[size_t(x)] <= bottom[size_t(x)])
                    tile |= QRect(x, top[size_t(x)], 1, bottom[size_t(x)] - top[size_t(x)] + 1);
            if (!tile.isNull()) {
                tiles.push_back(tile);
                area += qint64(tile.width()) * tile.height();
            }
        }

        if (!tiles.empty()) {
            // The tiles exactly as a whole repaint draws them: the frame and the ticks with their labels, then
            // the curve over them.
            m_canvas.setClip(&tiles);
            fm::ClearOutsideFrame(m_picture, &tiles);
            fm::DrawFrameAndTitles(m_canvas, options);
            fm::DrawTicks(m_canvas, map, options, sep);
            m_canvas.setClip(nullptr);
            const QRgb colour = m_newCurvePixels.colour();
            auto* bits = reinterpret_cast<QRgb*>(m_picture.bits());
            const qsizetype stride = m_picture.bytesPerLine() / qsizetype(sizeof(QRgb));
            for (const QRect& tile : tiles)
                for (int x = tile.left(); x <= tile.right(); ++x)
                    m_newCurvePixels.forEachInColumn(x, [&](int y) {
                        if (y >= tile.top() && y <= tile.bottom())
                            bits[y * stride + x] = colour;
                    });
            // Tiles over half the picture: all of it is shown again, one rectangle costs the window system less.
            if (area * 2 > qint64(w) * h) {
                update();
            } else {
                QRegion region;
                for (const QRect& tile : tiles)
                    region += tile;
                update(region);
            }
        }
        m_map = map;
        m_texts = std::move(texts);
        m_textReach = std::move(reach);
        std::swap(m_curvePixels, m_newCurvePixels);
        m_curveFailureShown = false;
        return true;
    } catch (const std::exception&) {
        // The whole repaint that follows meets the same fault and reports it as it always does.
        m_shown.valid = false;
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
    m_texts.clear();
    m_textReach.clear();
    m_canvas.setTextLog(&m_texts);
    m_canvas.setTextReachLog(&m_textReach);
    const fm::ChartOptions options = currentOptions();
    fm::DrawFrameAndTitles(m_canvas, options);
    m_map.width = width();
    m_map.height = height();
    const char sep = fm::RegionalDecimalSeparator();
    ScaleToData(m_map, options, sep);
    fm::DrawTicks(m_canvas, m_map, options, sep);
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
    m_curvePixels.reset(m_picture.width(), m_picture.height());
    m_canvas.setRecorder(&m_curvePixels, true);
    try {
        fm::DrawModeCurve(m_canvas, m_map, m_data, currentOptions());
        m_canvas.setRecorder(nullptr, true);
        m_curveDrawn = true;
        m_curveFailureShown = false;
    } catch (const std::exception&) {
        m_canvas.setRecorder(nullptr, true);
        fm::DrawCurveFailedNote(m_canvas);
        // One box for one failure: the repaints that follow (a poll tick while the box is still open, a
        // resize) show the note alone, until the mode changes or a curve is drawn again.
        if (!std::exchange(m_curveFailureShown, true))
            fm::ShowMessage(fm::CurveFailedText, this);
    }
}

void TSimpleChart::DrawDifferences()
{
    const fm::ChartOptions options = currentOptions();
    if (options.firstDiff)
        fm::DrawDerivativeCurve(m_canvas, m_map, m_data, options, 1);
    if (options.secondDiff)
        fm::DrawDerivativeCurve(m_canvas, m_map, m_data, options, 2);
}

void TSimpleChart::DrawPoints()
{
    try {
        fm::DrawPointSquares(m_canvas, m_map, m_data);
    } catch (const std::exception&) {
        fm::ShowMessage(PointsFailedText, this);
    }
}

void TSimpleChart::DrawTimeMarks()
{
    if (m_timeMarks)
        fm::DrawTimeMarkLines(m_canvas, m_map, m_data, *m_timeMarks, m_options.xDrawing,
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
    const int w = m_map.width, h = m_map.height;
    if (!(x > fm::PlotLeft && x < w - fm::PlotLeft && y > fm::PlotTop && y < h - fm::PlotBottomMargin))
        return;
    try {
        using fm::Real;
        const Real vx = Real(m_map.xMin) + Real(x - fm::PlotLeft) / double(w - fm::PlotHorizontalMargins) *
                                               (Real(m_map.xMax) - m_map.xMin);
        const Real vy = Real(m_map.yMin) + Real((h - fm::PlotBottomMargin) - y) /
                                               double(h - fm::PlotVerticalMargins) * (Real(m_map.yMax) - m_map.yMin);
        const char sep = fm::RegionalDecimalSeparator();
        XYWindow->XCaption->setText(fm::ReadoutText(m_options.xTitle, vx.value(), sep));
        XYWindow->YCaption->setText(fm::ReadoutText(m_options.yTitle, vy.value(), sep));
        XYWindow->XCaption->adjustSize();
        XYWindow->YCaption->adjustSize();
        XYWindow->update();
    } catch (const fm::ArithmeticError&) {
    }
}

// ---- menu actions ----

void TSimpleChart::SaveGraphicItemClick()
{
    if (const auto name = fm::Prompts().saveFileName(this, SaveDialog))
        fm::SavePictureAsBmp(m_picture, *name);
}

void TSimpleChart::CopyGraphicItemClick() { QGuiApplication::clipboard()->setImage(m_picture); }

void TSimpleChart::ModeItemClick(TSCDrawing mode)
{
    setSCDrawingMode(mode);
    Repaint();
}

void TSimpleChart::SmoothValueItemClick()
{
    const QString text =
        fm::Prompts().inputBox(this, QStringLiteral("Smooth Value"), QStringLiteral("R = "), QStringLiteral("1"));
    try {
        const auto value = fm::ParseNumber(text.toStdString(), fm::RegionalDecimalSeparator());
        if (!value)
            throw std::runtime_error("not a number");
        m_options.smoothValue = *value;
        m_curveFailureShown = false;
        Repaint();
    } catch (const std::exception&) {
        fm::ShowMessage(SmoothValueFailedText, this);
        m_options.smoothValue = 0.0;
    }
}

void TSimpleChart::XYWindowItemClick()
{
    if (XYWindowItem->isChecked())
        XYWindow->show();
    else
        XYWindow->hide();
}

void TSimpleChart::MstItemClick()
{
    if (m_data.N > 0) {
        const char sep = fm::RegionalDecimalSeparator();
        MstWindow->EditMin->setText(QString::fromStdString(fm::FormatFixed(fm::ArrayMin(m_data.N, m_data.Y.data()), 4, 3, sep)));
        MstWindow->EditMax->setText(QString::fromStdString(fm::FormatFixed(fm::ArrayMax(m_data.N, m_data.Y.data()), 4, 3, sep)));
    }
    if (MstItem->isChecked())
        Repaint();
    else if (fm::Prompts().execModal(*MstWindow) == QDialog::Accepted)
        Repaint();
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

void TSimpleChart::applyModeMenu()
{
    const TSCDrawing m = m_options.mode;
    const bool smooth = m == TSCDrawing::BySplineSmooth;
    Line2Item->setVisible(smooth);
    SmoothValueItem->setVisible(smooth);
    const bool diff = m_drawingDiff && (m == TSCDrawing::BySplineStrain || smooth);
    Line3Item->setVisible(diff);
    Diff1Item->setVisible(diff);
    Diff2Item->setVisible(diff);
    modeItem(m)->setChecked(true);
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
