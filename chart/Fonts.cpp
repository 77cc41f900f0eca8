// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Fonts.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <mutex>

namespace fm {

namespace {

constexpr int ScreenDpi = 96;
constexpr int PointsPerInch = 72;

struct FaceSubstitute {
    QLatin1String logical;
    QString installed;  // same metrics, from fonts-liberation
};

// Built on first use, so that a font made while other files' statics are set up finds it.
const std::array<FaceSubstitute, 2>& faceSubstitutes()
{
    static const std::array<FaceSubstitute, 2> table = {{
        {QLatin1String("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QLatin1String("MS Sans Serif"), QStringLiteral("Liberation Sans")},
    }};
    return table;
}

}  // namespace

QString InstalledFace(const QString& family)
{
    for (const FaceSubstitute& face : faceSubstitutes())
        if (family.compare(face.logical, Qt::CaseInsensitive) == 0)
            return face.installed;
    return family;
}

void InstallFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const FaceSubstitute& face : faceSubstitutes())
            QFont::insertSubstitution(face.logical, face.installed);
    });
}

int PixelsAt96Dpi(int pointSize)
{
    return std::max(1, (pointSize * ScreenDpi + PointsPerInch / 2) / PointsPerInch);
}

}  // namespace fm
