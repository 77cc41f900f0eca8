// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets that reach the windows' code share: one QApplication on the offscreen platform,
// created once per process, and a user who answers every question at once and only counts the messages.
#pragma once

#include "prompts/Prompts.h"

#include <QApplication>
#include <QDialog>

#include <cstdlib>

namespace fm::fuzz {

class SilentPrompts final : public UserPrompts {
public:
    void message(QWidget*, const QString&, const QString&, MessageIcon) override { ++messages; }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    QString inputBox(QWidget*, const QString&, const QString&, const QString& defaultText) override
    {
        return defaultText;
    }
    std::optional<QString> openFileName(QWidget*, const FileDialogSpec&) override { return std::nullopt; }
    std::optional<QString> saveFileName(QWidget*, const FileDialogSpec&) override { return std::nullopt; }
    int execModal(QDialog&) override { return QDialog::Rejected; }

    long messages = 0;
};

// Creates the application and installs the silent user the first time it is called. Both live until the
// process ends (reachable, so the leak checker does not count them).
inline void StartGuiOnce()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fallmass-fuzz";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Fallmass"));
        SetPrompts(new SilentPrompts);
        return a;
    }();
    (void)app;
}

}  // namespace fm::fuzz
