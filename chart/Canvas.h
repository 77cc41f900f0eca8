// SPDX-License-Identifier: GPL-3.0-or-later
// A small drawing surface over a QImage with the conventions every picture of Fallmass is laid out in:
// a line from A to B paints A but not B; a rectangle's outline covers columns and rows min..max-1 of its
// corners and its inside is filled with the brush; text is placed by its top-left corner on the brush
// colour; pen width 1; no antialiasing. Used by the chart, the tangent lines, the interval markers and the
// distribution picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

#include <cstdint>
#include <utility>
#include <vector>

namespace fm {

class PaintedPixels;

// Rectangles of a picture that share no column, left to right.
using ClipRects = std::vector<QRect>;

// The pure colours the pictures are drawn in (green is the dark green 0, 128, 0).
namespace colors {
inline const QColor White(255, 255, 255);
inline const QColor Black(0, 0, 0);
inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Green(0, 128, 0);
inline const QColor Purple(128, 0, 128);
}  // namespace colors

enum class PenStyle { Solid, Dot };
enum class PenMode { Copy, NotXor };  // NotXor: pixel = NOT(pen XOR pixel); drawing twice restores

// A text as TextOut placed it (for hosts and tests that check labels without reading glyphs).
struct PlacedText {
    int x = 0;
    int y = 0;
    QString text;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

class TCanvas {
public:
    // Draws on `image` (Format_RGB32), which must outlive the canvas.
    explicit TCanvas(QImage& image);

    QImage& image() { return *m_image; }
    int width() const;
    int height() const;

    void setPenColor(QColor c);
    void setPenStyle(PenStyle s);
    void setPenMode(PenMode m);
    void setBrushColor(QColor c);
    // Logical font; "Times New Roman" and "MS Sans Serif" map to installed metric-compatible faces (Fonts.h).
    void setFont(const QString& family, int pointSize, QColor color, bool bold = false, bool italic = false);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void TextOut(int x, int y, const QString& text);
    QRgb Pixel(int x, int y) const;

    // When set, every TextOut is also appended to `log` (not owned; nullptr stops the log).
    void setTextLog(std::vector<PlacedText>* log) { m_textLog = log; }

    // When set, drawing reaches only the rectangles of `clip` (not owned; nullptr: the whole picture); inside
    // them every pixel is exactly what it would be without the clip.
    void setClip(const ClipRects* clip);
    // When set, every pixel a line or an outline paints is noted in `pixels` (reset to the picture's size by the
    // caller; not owned; nullptr stops). With `paint` false the drawing only notes: no pixel of the picture
    // changes, fills and texts included.
    void setRecorder(PaintedPixels* pixels, bool paint);

    // When set, every TextOut also appends the rectangle its text may paint, with the current font (not owned;
    // nullptr stops).
    void setTextReachLog(std::vector<QRect>* log) { m_textReachLog = log; }
    // The rectangle `text` placed at x, y may paint with the current font (an empty text: an empty one).
    QRect textReach(int x, int y, const QString& text) const;

    // The pen position after MoveTo / LineTo.
    int penX() const { return m_penX; }
    int penY() const { return m_penY; }

private:
    // Paints one pixel with the pen colour and mix mode; coordinates must be inside the image.
    void plot(uint32_t* bits, int x, int y);
    void fill(int x1, int y1, int x2, int y2, QRgb colour);  // inclusive, clipped
    void penSpan(int x1, int y1, int x2, int y2);          // inclusive horizontal or vertical run, clipped
    void drawText(QPainter& painter, int x, int y, const QString& text);

    QImage* m_image;
    QRgb m_pen = 0xFF000000u;
    PenStyle m_penStyle = PenStyle::Solid;
    PenMode m_penMode = PenMode::Copy;
    QRgb m_brush = 0xFFFFFFFFu;
    QFont m_font;
    QColor m_fontColor = Qt::black;
    int m_penX = 0;
    int m_penY = 0;
    std::vector<PlacedText>* m_textLog = nullptr;
    std::vector<QRect>* m_textReachLog = nullptr;
    mutable QHash<QString, QRect> m_reachCache;  // textReach of texts at 0, 0 in this font
    const ClipRects* m_clip = nullptr;
    std::vector<int> m_clipTop;     // per column, the rows of the clip: top..bottom, none when top > bottom
    std::vector<int> m_clipBottom;
    PaintedPixels* m_recorder = nullptr;
    bool m_recorderPaints = true;
};

// A new white picture of the given size, at the screen resolution the fonts are laid out for (96 dpi).
QImage NewPicture(int width, int height);

}  // namespace fm
