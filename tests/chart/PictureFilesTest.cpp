// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures' files: every pixel back from a PNG, with or without a palette, and a bitmap written whole.
#include "chart/Canvas.h"
#include "chart/PictureFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A PNG keeps every pixel: with a palette of exactly the picture's colours up to 256 of them, in true
// colour beyond; colour type 3 (palette) or 2 (true colour) in the header says which was written.
TEST(PictureFiles, PngKeepsEveryPixelWithAPaletteUpTo256Colours)
{
    struct Case {
        int colours;
        char colourType;
    };
    for (const Case c : {Case{1, 3}, Case{3, 3}, Case{256, 3}, Case{257, 2}, Case{5000, 2}}) {
        SCOPED_TRACE(c.colours);
        QImage image = fm::NewPicture(100, 60);
        for (int k = 0; k + 1 < c.colours; ++k)  // white and c.colours - 1 others, the first one again last
            image.setPixel(k % 100, k / 100, qRgb(k % 256, k / 256, 7));
        image.setPixel(99, 59, image.pixel(0, 0));
        const QByteArray png = fm::EncodePng(image);
        ASSERT_GT(png.size(), 26);
        EXPECT_EQ(png[25], c.colourType);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "PNG"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
        EXPECT_EQ(back.dotsPerMeterX(), image.dotsPerMeterX());
    }
}

TEST(PictureFiles, SavesAWindowsBitmapWhateverTheExtension)
{
    QTemporaryDir dir;
    QImage image = fm::NewPicture(30, 20);
    fm::TCanvas canvas(image);
    canvas.setPenColor(Qt::red);
    canvas.MoveTo(0, 0);
    canvas.LineTo(30, 20);
    const QString name = dir.filePath(QStringLiteral("picture.png"));
    fm::SavePictureAsBmp(image, name);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    file.close();
    QImage back(name, "BMP");
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
    try {
        fm::SavePictureAsBmp(image, dir.filePath(QStringLiteral("missing/dir/x.bmp")));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("папка не существует"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("missing/dir/x.bmp"), std::string::npos) << e.what();
    }
}

}  // namespace
