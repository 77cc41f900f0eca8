// SPDX-License-Identifier: GPL-3.0-or-later
// Tests that switch the program's language need an application for the translators; the record needs no
// window, so a core application is enough.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
