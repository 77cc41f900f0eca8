// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/PictureFiles.h"

#include "files/SafeWrite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QList>

#include <stdexcept>
#include <string_view>

namespace fm {

// Qt writes into an in-memory buffer, so no file is involved. A false result from save, as a null
// image gives, becomes an exception whose text carries the picture's size and the format name.
QByteArray EncodePicture(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        throw std::runtime_error(QCoreApplication::translate("fm::PictureFiles",
                                                             "Не удается преобразовать рисунок %1 × %2 в формат %3.")
                                     .arg(QString::number(image.width()), QString::number(image.height()),
                                          QString::fromLatin1(format))
                                     .toStdString());
    return bytes;
}

namespace {

// The alpha byte of a QRgb, all bits set.
constexpr QRgb OpaqueMask = 0xFF000000u;

// The picture with a palette of exactly its colours, or a null image when it has more than 256.
QImage withExactPalette(const QImage& image)
{
    // One 32-bit word per pixel, so that the loop can read a scan line as an array of QRgb
    // whatever the source format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> colours;
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    QRgb last = 0;
    uchar lastIndex = 0;
    bool any = false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour and may differ between equal
            // pixels: 0x00FF0000 and 0xFFFF0000 both become 0xFFFF0000 and share one palette
            // entry.
            const QRgb c = in[x] | OpaqueMask;
            // The linear search of the palette runs only where the colour changes; a run of equal
            // pixels, even across a row's end, reuses lastIndex.
            if (!any || c != last) {
                const qsizetype at = colours.indexOf(c);
                if (at >= 0) {
                    lastIndex = static_cast<uchar>(at);
                } else if (colours.size() == 256) {
                    return {};
                } else {
                    // The index is the size before the append: the first colour gets 0 and the
                    // 256th gets 255, the largest a uchar holds.
                    lastIndex = static_cast<uchar>(colours.size());
                    colours.append(c);
                }
                last = c;
                any = true;
            }
            out[x] = lastIndex;
        }
    }
    indexed.setColorTable(colours);
    // The new image starts with a default resolution, so the source's is carried over for the
    // encoder.
    indexed.setDotsPerMeterX(rgb.dotsPerMeterX());
    indexed.setDotsPerMeterY(rgb.dotsPerMeterY());
    return indexed;
}

}  // namespace

QByteArray EncodePng(const QImage& image)
{
    // Quality 80 is zlib's fastest level: the pictures are flat colours and compress well anyway.
    constexpr int FastestLevel = 80;
    // Other formats are encoded as they are: forcing pixels opaque would drop an alpha channel. A
    // null result, from more than 256 colours, also falls back to the original image.
    const QImage indexed = image.format() == QImage::Format_RGB32 ? withExactPalette(image) : QImage();
    return EncodePicture(indexed.isNull() ? image : indexed, "PNG", FastestLevel);
}

void SavePictureAsBmp(const QImage& image, const QString& fileName)
{
    // Encoding comes first, so a picture Qt cannot encode throws before the file is touched.
    const QByteArray bytes = EncodePicture(image, "BMP");
    WriteFileWhole(QFile::encodeName(fileName).toStdString(), std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace fm
