// SPDX-License-Identifier: GPL-3.0-or-later
// GUI tests create the application themselves; ctest runs them on the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Fallmass"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
