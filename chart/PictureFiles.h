// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as image files: the bytes of a BMP or PNG, and a Windows bitmap written whole. The one home of the
// pictures' file formats for the chart's "Save As...", the distribution picture's window and fallmass-analyze.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace fm {

// The picture as the bytes of an image file in `format` ("BMP", "PNG"; quality as QImage::save takes it).
// std::runtime_error when Qt cannot encode it.
QByteArray EncodePicture(const QImage& image, const char* format, int quality = -1);
// The picture as a PNG file at zlib's fastest level. A picture of at most 256 colours (every chart: the
// drawing is not antialiased) is written with a palette of exactly its colours, which the PNG encoder
// packs several times faster than true colour; the pixels read back are the same either way.
QByteArray EncodePng(const QImage& image);
// Saves a picture as a Windows bitmap whatever the name's extension, whole or not at all; throws
// FileWriteError (files/SafeWrite.h) when the file cannot be written.
void SavePictureAsBmp(const QImage& image, const QString& fileName);

}  // namespace fm
