// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseDlg: the interval dialog of "Выбор интервала". It shows the series on its own chart with two dotted
// marker lines the operator drags to the start and the end of the useful part; TForm1 runs it through
// SelectInterval and cuts the record to the fractions it returns.
#pragma once

#include <QDialog>

#include <cstdint>

class QPushButton;
class TSimpleChart;

// The outcome of one run of the dialog: its modal result and the marked part of the time range as two
// fractions, Lower <= Upper, each (x - 50) / 350 of a marker column x.
struct TIntervalChoice {
    int ModalResult = 0;  // QDialog::Accepted for OK
    double Lower = 0.0;
    double Upper = 0.0;
};

class TCaseDlg : public QDialog {
    Q_OBJECT

public:
    explicit TCaseDlg(QWidget* parent = nullptr);
    ~TCaseDlg() override;

    // Sets the marker pen, puts the lines at columns 150 and 300, shows the dialog modally through
    // fm::Prompts() and returns its result. The chart must have been given its series and repainted first.
    TIntervalChoice SelectInterval();
    // One vertical line from (x, 0) to (x, 220) on the chart's picture with the marker pen (black, dotted,
    // inverting what it crosses): drawing the same line again restores the picture beneath it.
    void DrawMarker(int x);

    // The chart's mouse events, in chart pixels; only x is used. A line moves only while the left button
    // that grabbed it is held: another button, a move without the left button, the chart's context menu,
    // the pointer leaving the chart and Escape all end the drag where the line stands, so the cut is
    // always what the lines show.
    void ImageMouseDown(Qt::MouseButton button, int x, int y);
    void ImageMouseMove(Qt::MouseButtons held, int x, int y);
    void ImageMouseUp(Qt::MouseButton button, int x, int y);

    TSimpleChart* SimpleChart = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BitBtn1 = nullptr;

    uint16_t LinePos1 = 150;
    uint16_t LinePos2 = 300;
    bool Dragging1 = false;
    bool Dragging2 = false;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;     // Escape ends a drag before it closes the dialog
    bool eventFilter(QObject* watched, QEvent* event) override;  // the chart's context menu and leave

private:
    void applyMarkerPen();
    void endDrag();
};
