// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of Fallmass, drawn in code: the eleven 16 x 16 command pictures of the toolbar and the main
// menu (image list indices 0..10), the exit and the current-series pictures of the menu, and the program's picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace fm {

enum class CommandPicture {
    Open = 0,
    Save = 1,
    Calc = 2,
    Excel = 3,
    Stop = 4,
    Start = 5,
    About = 6,
    Tare = 7,
    ChoiceInterval = 8,
    SplineSmooth = 9,
    Test = 10,
};
constexpr int CommandPictureCount = 11;

// A 16 x 16 picture (sharp on high-density screens too).
QIcon CommandIcon(CommandPicture picture);
QIcon ExitIcon();
// The menu picture of "Текущая серия": a rising curve with the sample being taken.
QIcon CurrentSeriesIcon();
// The menu picture of "Размер по кривой": measured points with a fitted curve through them.
QIcon CurveSizeIcon();
// The program's picture: a balance pan under a rising sedimentation curve, `size` pixels square.
QPixmap ProgramPicture(int size);

}  // namespace fm
