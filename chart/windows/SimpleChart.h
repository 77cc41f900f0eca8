// SPDX-License-Identifier: GPL-3.0-or-later
// TSimpleChart: the plotting control of every graph of Fallmass. It holds one series, builds its picture on
// Repaint (axes, curve in one of eight modes, derivative curves, points, time marks) and shows that picture
// unchanged until the next Repaint. Hosts may draw over the picture through Canvas() with the plot mapping:
// columns 50..Width-50, rows 20..Height-50.
#pragma once

#include "chart/Canvas.h"
#include "chart/ChartTypes.h"
#include "chart/PlotMap.h"
#include "chart/ShownPicture.h"
#include "prompts/Prompts.h"

#include <QAction>
#include <QSize>
#include <QImage>
#include <QMenu>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFileDialog;
class TXYWindow;
class TMstWindow;

class TSimpleChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TSCXDrawing SCXDrawingMode READ SCXDrawingMode WRITE setSCXDrawingMode)
    Q_PROPERTY(TSCYDrawing SCYDrawingMode READ SCYDrawingMode WRITE setSCYDrawingMode)
    Q_PROPERTY(TSCDrawing SCDrawingMode READ SCDrawingMode WRITE setSCDrawingMode)
    Q_PROPERTY(bool SCDrawingModeChange READ SCDrawingModeChange WRITE setSCDrawingModeChange)
    Q_PROPERTY(bool SCDrawingDiff READ SCDrawingDiff WRITE setSCDrawingDiff)
    Q_PROPERTY(bool SCXYWindowShowing READ SCXYWindowShowing WRITE setSCXYWindowShowing)
    Q_PROPERTY(bool SCMstShowing READ SCMstShowing WRITE setSCMstShowing)
    Q_PROPERTY(double SCSmoothValue READ SCSmoothValue WRITE setSCSmoothValue)
    Q_PROPERTY(bool SCDrawPoints READ SCDrawPoints WRITE setSCDrawPoints)
    Q_PROPERTY(QString SCXTitle READ SCXTitle WRITE setSCXTitle)
    Q_PROPERTY(QString SCYTitle READ SCYTitle WRITE setSCYTitle)
    Q_PROPERTY(bool SCDrawingTimeLine READ SCDrawingTimeLine WRITE setSCDrawingTimeLine)
    Q_PROPERTY(bool SCGridLinesChange READ SCGridLinesChange WRITE setSCGridLinesChange)

public:
    explicit TSimpleChart(QWidget* parent = nullptr);  // 450 x 220, nothing drawn, no popup menu yet
    ~TSimpleChart() override;

    // Copies the first N values of X and Y; nothing is drawn.
    void SetData(int32_t N, const double* X, const double* Y);
    void ClearData();
    // Makes the picture the one of the series, options and size as they are now. When only the curve and the
    // tick labels can differ from the last Repaint (same size and options, a curve of one colour with nothing
    // drawn over it, no host drawing since), only the columns where they changed are redrawn and shown
    // again; every pixel is what a whole new picture would hold.
    void Repaint();

    double XMin() const;
    double XMax() const;
    double YMin() const;
    double YMax() const;
    const TSimpleData& Data() const;

    // The picture of the last Repaint and a canvas over it for hosts that draw on it. Either non-const access
    // counts as drawing: the next Repaint rebuilds the whole picture.
    QImage& Picture();
    const QImage& Picture() const { return m_picture; }
    fm::TCanvas& Canvas();

    // Mouse events in control pixels: the button pressed or released, for a move the buttons held.
    // OnMouseMove starts as the chart's own coordinate read-out; a host that assigns its own replaces it.
    using MouseHandler = std::function<void(Qt::MouseButton button, int x, int y)>;
    using MouseMoveHandler = std::function<void(Qt::MouseButtons held, int x, int y)>;
    void setOnMouseDown(MouseHandler h);
    void setOnMouseMove(MouseMoveHandler h);
    void setOnMouseUp(MouseHandler h);

    // Published properties.
    TSCXDrawing SCXDrawingMode() const;
    void setSCXDrawingMode(TSCXDrawing v);
    TSCYDrawing SCYDrawingMode() const;
    void setSCYDrawingMode(TSCYDrawing v);
    TSCDrawing SCDrawingMode() const;
    void setSCDrawingMode(TSCDrawing v);
    bool SCDrawingModeChange() const;
    void setSCDrawingModeChange(bool v);
    bool SCDrawingDiff() const;
    void setSCDrawingDiff(bool v);
    bool SCXYWindowShowing() const;
    void setSCXYWindowShowing(bool v);
    bool SCMstShowing() const;
    void setSCMstShowing(bool v);
    double SCSmoothValue() const;
    void setSCSmoothValue(double v);
    bool SCDrawPoints() const;
    void setSCDrawPoints(bool v);
    QString SCXTitle() const;
    void setSCXTitle(const QString& v);
    QString SCYTitle() const;
    void setSCYTitle(const QString& v);
    bool SCDrawingTimeLine() const;
    void setSCDrawingTimeLine(bool v);
    bool SCGridLinesChange() const;
    void setSCGridLinesChange(bool v);

    void setTimeMarks(const TSCTimeMarks* marks);  // referenced, not owned; nullptr detaches

    // Owned parts (published fields).
    QMenu* MainPopMenu = nullptr;
    QAction* SaveGraphicItem = nullptr;
    QAction* CopyGraphicItem = nullptr;
    QAction* Line1Item = nullptr;
    QAction* byLineItem = nullptr;
    QAction* byMultiLineItem = nullptr;
    QAction* bySplineStrainItem = nullptr;
    QAction* bySplineSmoothItem = nullptr;
    QAction* bySpline2PItem = nullptr;
    QAction* bySpline3PItem = nullptr;
    QAction* byLagrangItem = nullptr;
    QAction* byHistogramItem = nullptr;
    QAction* Line2Item = nullptr;
    QAction* SmoothValueItem = nullptr;
    QAction* Line3Item = nullptr;
    QAction* Diff1Item = nullptr;
    QAction* Diff2Item = nullptr;
    QAction* Line4Item = nullptr;
    QAction* XYWindowItem = nullptr;
    QAction* MstItem = nullptr;
    QAction* GridLinesItem = nullptr;
    QAction* TimeLineItem = nullptr;
    TXYWindow* XYWindow = nullptr;
    TMstWindow* MstWindow = nullptr;
    // The save dialog: title "Save Graphic", Windows bitmaps, default extension "bmp".
    fm::FileDialogSpec SaveDialog;

    // The mapping of the last Repaint (its size and ranges), for hosts that draw over the picture.
    const fm::PlotMap& Map() const { return m_shown.map; }
    // The texts the last Repaint wrote, with their positions.
    const std::vector<fm::PlacedText>& DrawnTexts() const { return m_shown.texts; }
    const TSCTimeMarks* TimeMarks() const { return m_timeMarks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The menu (SimpleChartMenu.cpp).
    void createMenu();
    QAction* addItem(const QString& caption);
    QAction* modeItem(TSCDrawing mode) const;
    void applyModeMenu();
    fm::ChartOptions currentOptions() const;

    // The repaint of the changed columns alone; false when the whole picture must be rebuilt.
    bool RepaintChangedColumns();
    // True when nothing but the frame, titles, ticks and curve is drawn with these options.
    bool DrawsOnlyTheCurve(const fm::ChartOptions& options) const;

    // The repaint steps, in order.
    void DrawAxes();
    void ScaleToData(fm::PlotMap& map, const fm::ChartOptions& options, char sep) const;
    void DrawCurve();
    void DrawDifferences();
    void DrawPoints();
    void DrawTimeMarks();

    // Menu item actions (SimpleChartMenu.cpp).
    void SaveGraphicItemClick();
    void CopyGraphicItemClick();
    void ModeItemClick(TSCDrawing mode);
    void SmoothValueItemClick();
    void XYWindowItemClick();
    void MstItemClick();
    // The chart's own OnMouseMove: the coordinate read-out.
    void ImageMouseMove(int x, int y);

    TSimpleData m_data;
    fm::ChartOptions m_options;
    bool m_drawingModeChange = false;
    bool m_drawingDiff = false;
    bool m_xyWindowShowing = false;
    bool m_mstShowing = false;
    bool m_drawingTimeLine = false;
    bool m_gridLinesChange = true;
    QImage m_picture;
    fm::TCanvas m_canvas{m_picture};
    // What the picture shows: its mapping, texts and curve, and whether a repaint may redraw only what changed.
    fm::ShownPicture m_shown;
    bool m_curveDrawn = false;  // the last DrawCurve drew the curve without a failure
    bool m_menuAttached = false;
    bool m_curveFailureShown = false;  // the curve's failure box was shown and nothing has changed since
    const TSCTimeMarks* m_timeMarks = nullptr;
    MouseHandler m_onMouseDown;
    MouseMoveHandler m_onMouseMove;
    MouseHandler m_onMouseUp;
};
