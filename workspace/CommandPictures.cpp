// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/CommandPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace fm {

namespace {

constexpr int IconSize = 16;

const QColor ink(40, 40, 48);
const QColor folderYellow(240, 196, 70);
const QColor diskBlue(52, 101, 164);
const QColor goGreen(46, 160, 67);
const QColor stopRed(204, 40, 40);
const QColor sheetGreen(33, 115, 70);
const QColor infoBlue(32, 96, 200);
const QColor curveRed(220, 40, 40);
const QColor markerPurple(128, 0, 128);

// Every picture is drawn on a 16-unit grid; the painter scales it for larger pixmaps.
void drawPicture(QPainter& p, CommandPicture picture)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case CommandPicture::Open: {  // an open folder
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(214, 168, 50));
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(folderYellow);
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
        break;
    }
    case CommandPicture::Save: {  // a floppy disk
        p.setPen(QPen(QColor(30, 60, 110), 1));
        p.setBrush(diskBlue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(diskBlue);
        p.drawRect(QRectF(9, 2.5, 1.5, 3));
        break;
    }
    case CommandPicture::Calc: {  // a calculator
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(90, 90, 100));
        p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
        p.setBrush(QColor(190, 230, 190));
        p.drawRect(QRectF(4.5, 2.5, 7, 3));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                p.setBrush(row == 2 && col == 2 ? QColor(240, 140, 40) : QColor(235, 235, 235));
                p.drawRect(QRectF(4.5 + col * 2.5, 7 + row * 2.6, 1.8, 1.8));
            }
        break;
    }
    case CommandPicture::Excel: {  // a green spreadsheet with an arrow into it
        p.setPen(QPen(QColor(20, 80, 45), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 10, 13));
        p.setPen(QPen(sheetGreen, 1));
        for (double y = 5.5; y < 14; y += 3)
            p.drawLine(QPointF(4.5, y), QPointF(14.5, y));
        p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 14.5));
        p.setPen(Qt::NoPen);
        p.setBrush(sheetGreen);
        p.drawRect(QRectF(0.5, 4.5, 7, 8));
        p.setPen(QPen(Qt::white, 1.4));
        p.drawLine(QPointF(2, 6), QPointF(6, 11));
        p.drawLine(QPointF(6, 6), QPointF(2, 11));
        break;
    }
    case CommandPicture::Stop: {  // a red square
        p.setPen(QPen(QColor(130, 20, 20), 1));
        p.setBrush(stopRed);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
        break;
    }
    case CommandPicture::Start: {  // a green "play" triangle
        p.setPen(QPen(QColor(20, 100, 40), 1));
        p.setBrush(goGreen);
        p.drawPolygon(QPolygonF({{3.5, 1.5}, {14, 8}, {3.5, 14.5}}));
        break;
    }
    case CommandPicture::About: {  // a blue circle with an "i"
        p.setPen(Qt::NoPen);
        p.setBrush(infoBlue);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.8, 2.8, 2.4, 2.4));
        p.drawRect(QRectF(6.9, 6.5, 2.2, 6.5));
        break;
    }
    case CommandPicture::Tare: {  // a balance: beam, two pans and a zero
        p.setPen(QPen(ink, 1.2));
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
        p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
        p.setBrush(QColor(250, 200, 60));
        p.setPen(QPen(QColor(150, 100, 20), 1));
        p.drawChord(QRectF(0.5, 4, 5, 6), 180 * 16, 180 * 16);
        p.drawChord(QRectF(10.5, 4, 5, 6), 180 * 16, 180 * 16);
        p.setPen(QPen(infoBlue, 1));
        p.drawLine(QPointF(3, 4), QPointF(3, 7));
        p.drawLine(QPointF(13, 4), QPointF(13, 7));
        break;
    }
    case CommandPicture::ChoiceInterval: {  // a curve between two marker lines
        p.setPen(QPen(curveRed, 1.3));
        QPainterPath curve(QPointF(0.5, 14));
        curve.cubicTo(QPointF(4, 4), QPointF(9, 3), QPointF(15.5, 2.5));
        p.drawPath(curve);
        p.setPen(QPen(markerPurple, 1.2));
        p.drawLine(QPointF(4.5, 1), QPointF(4.5, 15));
        p.drawLine(QPointF(11.5, 1), QPointF(11.5, 15));
        p.drawLine(QPointF(4.5, 13.5), QPointF(11.5, 13.5));
        break;
    }
    case CommandPicture::SplineSmooth: {  // noisy points and the smooth curve through them
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 200));
        const QPointF dots[] = {{1.5, 13}, {4, 8.5}, {6.5, 8}, {9, 4.5}, {11.5, 5.5}, {14.5, 2.5}};
        for (const QPointF& d : dots)
            p.drawEllipse(d, 1.2, 1.2);
        p.setPen(QPen(curveRed, 1.4));
        p.setBrush(Qt::NoBrush);
        QPainterPath curve(QPointF(0.5, 14.5));
        curve.cubicTo(QPointF(4, 6.5), QPointF(9, 5), QPointF(15.5, 3));
        p.drawPath(curve);
        break;
    }
    case CommandPicture::Test: {  // a flask with a small curve
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(225, 240, 250));
        p.drawPolygon(QPolygonF({{6, 1.5}, {10, 1.5}, {10, 6}, {14.5, 14.5}, {1.5, 14.5}, {6, 6}}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 190, 90));
        p.drawPolygon(QPolygonF({{4.2, 9.5}, {11.8, 9.5}, {14, 14}, {2, 14}}));
        break;
    }
    }
}

// An icon of `paint`'s picture, drawn on the 16-pixel grid at one and at twice the icon size.
template <typename Paint>
QIcon drawnIcon(Paint paint)
{
    QIcon icon;
    for (const int size : {IconSize, 2 * IconSize}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.scale(double(size) / IconSize, double(size) / IconSize);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon CommandIcon(CommandPicture picture)
{
    return drawnIcon([picture](QPainter& p) { drawPicture(p, picture); });
}

QIcon ExitIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(100, 60, 20), 1));
        p.setBrush(QColor(170, 110, 50));
        p.drawRect(QRectF(2.5, 1.5, 8, 13));  // a door
        p.setPen(QPen(stopRed, 1.6));
        p.drawLine(QPointF(7, 8), QPointF(15, 8));  // and an arrow out of it
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        p.drawLine(QPointF(12, 11), QPointF(15, 8));
    });
}

QIcon CurrentSeriesIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));  // the time axis
        QPainterPath curve(QPointF(1.5, 13));  // a rising series
        curve.cubicTo(QPointF(4, 5), QPointF(7, 4), QPointF(11, 3.5));
        p.setPen(QPen(curveRed, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        p.setPen(QPen(QColor(20, 100, 40), 1));
        p.setBrush(goGreen);
        p.drawEllipse(QPointF(12.5, 3.5), 2.5, 2.5);  // the sample being taken
    });
}

QIcon CurveSizeIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));  // the time axis
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (const QPointF& point : {QPointF(3, 11), QPointF(5.5, 7.5), QPointF(8.5, 5.5), QPointF(12, 4.5)})
            p.drawEllipse(point, 1.2, 1.2);  // measured points
        QPainterPath curve(QPointF(1.5, 13.5));  // and the law's curve through them
        curve.cubicTo(QPointF(4.5, 7), QPointF(8, 5), QPointF(14.5, 4));
        p.setPen(QPen(curveRed, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
    });
}

QPixmap ProgramPicture(int size)
{
    constexpr double grid = 33;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / grid, size / grid);
    // A cylinder of suspension with sediment at the bottom...
    p.setPen(QPen(QColor(30, 60, 110), 1));
    p.setBrush(QColor(220, 236, 250));
    p.drawRoundedRect(QRectF(1.5, 1.5, 30, 30), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 170, 110));
    p.drawRect(QRectF(2.5, 25, 28, 5.5));
    // ...and the rising mass curve over it.
    p.setPen(QPen(curveRed, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve(QPointF(4, 23));
    curve.cubicTo(QPointF(8, 8), QPointF(16, 6), QPointF(29, 5));
    p.drawPath(curve);
    p.setPen(QPen(diskBlue, 1));
    p.drawLine(QPointF(4, 4), QPointF(4, 23));
    p.drawLine(QPointF(4, 23), QPointF(29, 23));
    return pixmap;
}

}  // namespace fm
