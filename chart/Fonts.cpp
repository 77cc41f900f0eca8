// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/Fonts.h"

#include <QFont>

#include <algorithm>
#include <mutex>

namespace fm {

namespace {

constexpr int ScreenDpi = 96;
constexpr int PointsPerInch = 72;

struct FaceSubstitute {
    const char* logical;
    const char* installed;  // same metrics, from fonts-liberation
};

constexpr FaceSubstitute FaceSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"MS Sans Serif", "Liberation Sans"},
};

}  // namespace

QString InstalledFace(const QString& family)
{
    for (const FaceSubstitute& face : FaceSubstitutes)
        if (family.compare(QLatin1String(face.logical), Qt::CaseInsensitive) == 0)
            return QLatin1String(face.installed);
    return family;
}

void InstallFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const FaceSubstitute& face : FaceSubstitutes)
            QFont::insertSubstitution(QLatin1String(face.logical), QLatin1String(face.installed));
    });
}

int PixelsAt96Dpi(int pointSize)
{
    return std::max(1, (pointSize * ScreenDpi + PointsPerInch / 2) / PointsPerInch);
}

}  // namespace fm
