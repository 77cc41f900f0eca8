// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Canvas.h"
#include "chart/Fonts.h"
#include "chart/PaintedPixels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace fm {

namespace {

constexpr int DotsPerMeterAt96Dpi = 3780;
constexpr QRgb OpaqueMask = 0xFF000000u;
// Columns either side of a text's ink and advance that a clipped repaint also counts as the text's (hinting).
constexpr int TextOverhang = 4;
constexpr qsizetype MaxCachedReaches = 256;

}  // namespace

TCanvas::TCanvas(QImage& image) : m_image(&image)
{
    InstallFontSubstitutes();
    setFont(QStringLiteral("MS Sans Serif"), 8, Qt::black);
}

int TCanvas::width() const { return m_image->width(); }
int TCanvas::height() const { return m_image->height(); }

void TCanvas::setPenColor(QColor c) { m_pen = c.rgb() | OpaqueMask; }
void TCanvas::setPenStyle(PenStyle s) { m_penStyle = s; }
void TCanvas::setPenMode(PenMode m) { m_penMode = m; }
void TCanvas::setBrushColor(QColor c) { m_brush = c.rgb() | OpaqueMask; }

void TCanvas::setFont(const QString& family, int pointSize, QColor color, bool bold, bool italic)
{
    QFont font(InstalledFace(family));
    font.setPixelSize(PixelsAt96Dpi(pointSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (font != m_font)
        m_reachCache.clear();
    m_font = font;
    m_fontColor = color;
}

void TCanvas::setClip(const ClipRects* clip)
{
    m_clip = clip;
    if (!clip)
        return;
    const int w = std::max(m_image->width(), 0);
    m_clipTop.assign(size_t(w), 0);
    m_clipBottom.assign(size_t(w), -1);
    for (const QRect& r : *clip)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), w - 1); ++x) {
            m_clipTop[size_t(x)] = r.top();
            m_clipBottom[size_t(x)] = r.bottom();
        }
}

void TCanvas::setRecorder(PaintedPixels* pixels, bool paint)
{
    m_recorder = pixels;
    m_recorderPaints = paint;
}

inline void TCanvas::plot(uint32_t* bits, int x, int y)
{
    if (m_recorder) {
        m_recorder->note(x, y, m_pen, m_penMode == PenMode::Copy);
        if (!m_recorderPaints)
            return;
    }
    if (m_clip && (y < m_clipTop[size_t(x)] || y > m_clipBottom[size_t(x)]))
        return;
    const qsizetype stride = m_image->bytesPerLine() / 4;
    uint32_t& px = bits[y * stride + x];
    px = m_penMode == PenMode::Copy ? m_pen : (~(m_pen ^ px)) | OpaqueMask;
}

void TCanvas::MoveTo(int x, int y)
{
    m_penX = x;
    m_penY = y;
}

// Bresenham's line from the pen position to (x, y), the end pixel excluded. Only the part inside the image is
// walked, so a far-away end point costs no more than the image is wide or high. The minor coordinate of step t
// is start + floor((2 t |minor| + |major|) / (2 |major|)), i.e. the nearest pixel, halves away from the start.
void TCanvas::LineTo(int x, int y)
{
    const int64_t x0 = m_penX, y0 = m_penY;
    m_penX = x;
    m_penY = y;
    const int w = m_image->width(), h = m_image->height();
    if (w <= 0 || h <= 0)
        return;
    const int64_t dx = int64_t(x) - x0, dy = int64_t(y) - y0;
    if (dx == 0 && dy == 0)
        return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t minorStart = xMajor ? y0 : x0;
    const int64_t majorLimit = xMajor ? w : h;  // visible major coordinates 0..majorLimit-1
    const int64_t minorLimit = xMajor ? h : w;

    // Steps t in [tLo, tHi) whose major coordinate is visible.
    int64_t tLo = 0, tHi = major;
    if (sMajor > 0) {
        tLo = std::max<int64_t>(tLo, -majorStart);
        tHi = std::min<int64_t>(tHi, majorLimit - majorStart);
    } else {
        tLo = std::max<int64_t>(tLo, majorStart - (majorLimit - 1));
        tHi = std::min<int64_t>(tHi, majorStart + 1);
    }
    if (tLo >= tHi)
        return;

    const int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
    int64_t offset = 0;
    int64_t rem = major;  // a line that starts inside the picture: step 0
    if (tLo > 0) {
        const __int128 num = __int128(2) * tLo * minor + major;
        offset = static_cast<int64_t>(num / twoMajor);
        rem = static_cast<int64_t>(num % twoMajor);
    }

    uint32_t* bits = reinterpret_cast<uint32_t*>(m_image->bits());
    const bool dotted = m_penStyle == PenStyle::Dot;
    for (int64_t t = tLo; t < tHi; ++t) {
        const int64_t mj = majorStart + sMajor * t;
        const int64_t mn = minorStart + sMinor * offset;
        if (mn >= 0 && mn < minorLimit && (!dotted || (t & 1) == 0)) {
            if (xMajor)
                plot(bits, int(mj), int(mn));
            else
                plot(bits, int(mn), int(mj));
        }
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            ++offset;
        }
    }
}

void TCanvas::fill(int x1, int y1, int x2, int y2, QRgb colour)
{
    if (m_recorder) {
        m_recorder->markNotUniform();
        if (!m_recorderPaints)
            return;
    }
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, m_image->width() - 1);
    y2 = std::min(y2, m_image->height() - 1);
    if (x1 > x2 || y1 > y2)
        return;
    const qsizetype stride = m_image->bytesPerLine() / 4;
    uint32_t* bits = reinterpret_cast<uint32_t*>(m_image->bits());
    if (m_clip) {
        // The same fill, rectangle by rectangle of the clip.
        const ClipRects* clip = std::exchange(m_clip, nullptr);
        for (const QRect& r : *clip)
            if (r.left() <= x2 && r.right() >= x1 && r.top() <= y2 && r.bottom() >= y1)
                fill(std::max(r.left(), x1), std::max(r.top(), y1), std::min(r.right(), x2), std::min(r.bottom(), y2),
                     colour);
        m_clip = clip;
        return;
    }
    for (int y = y1; y <= y2; ++y) {
        uint32_t* row = bits + y * stride;
        // Copy mode is a plain run of one value (the frame's white inside on every repaint).
        if (m_penMode == PenMode::Copy) {
            std::fill(row + x1, row + x2 + 1, uint32_t(colour));
            continue;
        }
        for (int x = x1; x <= x2; ++x)
            row[x] = (~(colour ^ row[x])) | OpaqueMask;
    }
}

void TCanvas::penSpan(int x1, int y1, int x2, int y2)
{
    const int w = m_image->width(), h = m_image->height();
    uint32_t* bits = reinterpret_cast<uint32_t*>(m_image->bits());
    const bool dotted = m_penStyle == PenStyle::Dot;
    if (y1 == y2) {
        if (y1 < 0 || y1 >= h)
            return;
        for (int x = std::max(x1, 0); x <= std::min(x2, w - 1); ++x)
            if (!dotted || ((x - x1) & 1) == 0)
                plot(bits, x, y1);
    } else {
        if (x1 < 0 || x1 >= w)
            return;
        for (int y = std::max(y1, 0); y <= std::min(y2, h - 1); ++y)
            if (!dotted || ((y - y1) & 1) == 0)
                plot(bits, x1, y);
    }
}

// Outline on columns left..right-1 and rows top..bottom-1, each pixel painted once; the inside is filled with
// the brush. A rectangle of zero width or height paints nothing.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2), right = std::max(x1, x2) - 1;
    const int top = std::min(y1, y2), bottom = std::max(y1, y2) - 1;
    if (m_image->isNull() || right < left || bottom < top)
        return;
    fill(left + 1, top + 1, right - 1, bottom - 1, m_brush);
    penSpan(left, top, right, top);
    if (bottom > top)
        penSpan(left, bottom, right, bottom);
    if (bottom - top >= 2) {
        penSpan(left, top + 1, left, bottom - 1);
        if (right > left)
            penSpan(right, top + 1, right, bottom - 1);
    }
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (m_textLog)
        m_textLog->push_back({x, y, text});
    if (m_textReachLog)
        m_textReachLog->push_back(textReach(x, y, text));
    if (m_recorder) {
        m_recorder->markNotUniform();
        if (!m_recorderPaints)
            return;
    }
    if (m_image->isNull() || text.isEmpty())
        return;
    if (m_clip) {
        // Drawn only where it reaches the clip, clipped to the rectangles it reaches.
        const QRect reach = textReach(x, y, text);
        QRegion clip;
        for (const QRect& r : *m_clip)
            if (r.intersects(reach))
                clip += r;
        if (clip.isEmpty())
            return;
        QPainter painter(m_image);
        painter.setClipRegion(clip);
        drawText(painter, x, y, text);
        return;
    }
    QPainter painter(m_image);
    drawText(painter, x, y, text);
}

QRect TCanvas::textReach(int x, int y, const QString& text) const
{
    if (text.isEmpty())
        return {};
    // The same labels come on every repaint: their reach is kept for the font.
    auto known = m_reachCache.constFind(text);
    if (known == m_reachCache.constEnd()) {
        if (m_reachCache.size() >= MaxCachedReaches)
            m_reachCache.clear();
        const QFontMetrics metrics(m_font, m_image);
        // The background box and the glyphs' ink, which lies on the baseline at the ascent.
        const QRect box(0, 0, metrics.horizontalAdvance(text), metrics.height());
        const QRect ink = metrics.boundingRect(text).translated(0, metrics.ascent());
        known = m_reachCache.insert(
            text, (box | ink).adjusted(-TextOverhang, -TextOverhang, TextOverhang, TextOverhang));
    }
    return known->translated(x, y);
}

void TCanvas::drawText(QPainter& painter, int x, int y, const QString& text)
{
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(m_font);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), QColor::fromRgb(m_brush));
    painter.setPen(m_fontColor);
    painter.drawText(x, y + metrics.ascent(), text);
}

QRgb TCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height())
        return 0;
    return m_image->pixel(x, y);
}

QImage NewPicture(int width, int height)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    image.fill(Qt::white);
    return image;
}

}  // namespace fm
