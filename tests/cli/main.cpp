// SPDX-License-Identifier: GPL-3.0-or-later
// The windows the program is compared with need the application; ctest runs on the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Fallmass"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
