// TSimpleChart: the plotting control of every graph of Fallmass. It holds one series, rebuilds its whole
// picture on Repaint (axes, curve in one of eight modes, derivative curves, points, time marks) and shows
// that picture unchanged until the next Repaint. Hosts may draw over the picture through Canvas() with
// the plot mapping: columns 50..Width-50, rows 20..Height-50.
#pragma once

#include "chart/Canvas.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class TXYWindow;
class TMstWindow;

enum class TSCXDrawing { ByNormal, ByTime };
enum class TSCYDrawing { ByExponent, ByFixed };
enum class TSCDrawing { ByLine, ByMultiLine, BySplineStrain, BySplineSmooth, ByHistogram, BySpline2P, BySpline3P,
                        ByLagrang };

struct TSimpleData {
    int32_t N = 0;
    std::vector<double> X;
    std::vector<double> Y;
};

// Optional time marks (no window of Fallmass attaches a table).
struct TSCTimeMarks {
    int32_t MarkCount = 0;
    std::array<double, 100> Times{};     // Times[k-1] is mark k
    std::array<QString, 100> Labels{};
};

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
    // Rebuilds the whole picture at the control's current size.
    void Repaint();

    double XMin() const;
    double XMax() const;
    double YMin() const;
    double YMax() const;
    const TSimpleData& Data() const;

    // The picture of the last Repaint and a canvas over it for hosts that draw on it.
    QImage& Picture();
    fm::TCanvas& Canvas();

    // Mouse events in control pixels. OnMouseMove starts as the chart's own coordinate read-out; a host
    // that assigns its own replaces it.
    using MouseHandler = std::function<void(Qt::MouseButton button, int x, int y)>;
    void setOnMouseDown(MouseHandler h);
    void setOnMouseMove(MouseHandler h);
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

    // (private state and the drawing steps follow in the implementation)
};
