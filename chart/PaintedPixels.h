// SPDX-License-Identifier: GPL-3.0-or-later
// The set of pixels a drawing step painted, one bit per pixel, and whether it painted them all alike (one
// colour, copied). The chart keeps the one of its curve (ShownPicture) so that a repaint on a poll tick redraws
// only the columns where the curve changed.
#pragma once

#include <QRgb>

#include <cstdint>
#include <vector>

namespace fm {

class PaintedPixels {
public:
    // Empty, for a picture of the given size.
    void reset(int width, int height)
    {
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        m_wordsPerColumn = (m_height + 63) / 64;
        m_bits.assign(size_t(m_width) * size_t(m_wordsPerColumn), 0);
        m_uniform = true;
        m_painted = false;
        m_colour = 0;
    }

    // A pixel painted in `colour`; `copied` false for a mix mode, where what shows depends on what was below.
    // Coordinates must be inside the picture.
    void note(int x, int y, QRgb colour, bool copied)
    {
        if (!copied || (m_painted && colour != m_colour))
            m_uniform = false;
        m_colour = colour;
        m_painted = true;
        m_bits[size_t(x) * size_t(m_wordsPerColumn) + size_t(y >> 6)] |= uint64_t(1) << (y & 63);
    }
    // Something was drawn that the bits cannot give back (a filled area, a text).
    void markNotUniform() { m_uniform = false; }

    // True while every noted pixel was copied in one colour: painting the bits in colour() gives back the
    // drawing over any picture.
    bool uniform() const { return m_uniform; }
    QRgb colour() const { return m_colour; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The first and last row where column x differs from `other` (same size); false when it does not.
    bool differingRows(const PaintedPixels& other, int x, int& top, int& bottom) const
    {
        const uint64_t* a = m_bits.data() + size_t(x) * size_t(m_wordsPerColumn);
        const uint64_t* b = other.m_bits.data() + size_t(x) * size_t(m_wordsPerColumn);
        int i = 0;
        while (i < m_wordsPerColumn && a[i] == b[i])
            ++i;
        if (i == m_wordsPerColumn)
            return false;
        top = i * 64 + __builtin_ctzll(a[i] ^ b[i]);
        int j = m_wordsPerColumn - 1;
        while (a[j] == b[j])
            --j;
        bottom = j * 64 + 63 - __builtin_clzll(a[j] ^ b[j]);
        return true;
    }
    // Calls f(y) for every painted row of column x, top down.
    template <typename F>
    void forEachInColumn(int x, F&& f) const
    {
        const uint64_t* words = m_bits.data() + size_t(x) * size_t(m_wordsPerColumn);
        for (int i = 0; i < m_wordsPerColumn; ++i) {
            for (uint64_t w = words[i]; w != 0; w &= w - 1)
                f(i * 64 + __builtin_ctzll(w));
        }
    }

private:
    int m_width = 0;
    int m_height = 0;
    int m_wordsPerColumn = 0;
    std::vector<uint64_t> m_bits;
    bool m_uniform = true;
    bool m_painted = false;
    QRgb m_colour = 0;
};

}  // namespace fm
