// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: Pondset's only window. The operator picks the make of the balance and presses "Install"; the
// matching driver build is copied to where Fallmass binds its driver, then the program ends.
// Pondset's own namespace keeps this TForm1 apart from Fallmass's main window.
#pragma once

#include "installer/DriverFiles.h"
#include "installer/Messages.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace pondset {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The installed folders of the running program (see InstalledFolders).
    explicit TForm1(QWidget* parent = nullptr);
    // Tests pass folders of their own.
    explicit TForm1(const DriverFolders& folders, QWidget* parent = nullptr);

    const DriverFolders& folders() const { return m_folders; }
    // Replaces the message box (tests and the test program). An empty sink restores the box.
    void setMessageSink(MessageSink sink);
    // True once "Install" has put a build in place; the program's exit status says so.
    bool installed() const { return m_installed; }

    void FormCreate();   // selects item 0, "Ohaus"
    void BitBtn1Click(); // copies the chosen make's build, shows "OK!", closes the window
    // Checks the build and copies it over target; on failure shows the four-line message naming the reason
    // and returns false, and the old target stays.
    bool CopyDriverFile(const QString& source, const QString& target);

    QListWidget* ListBox = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    void showMessage(const QString& text);

    DriverFolders m_folders;
    MessageSink m_messages;
    bool m_installed = false;
};

// Shows the window and runs the event loop until it closes. The exit status is 0 only when "Install" put a
// build in place, so a script or a package step can tell a failed install.
int RunInstaller(TForm1& form);

}  // namespace pondset
