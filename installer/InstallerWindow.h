// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: Pondset's only window. The operator picks the make of the balance and presses "Install"; the
// matching driver build is checked and copied to where Fallmass binds its driver, then the program ends.
// The window also says which build is active now. Pondset's own namespace keeps this TForm1 apart from
// Fallmass's main window.
#pragma once

#include "installer/DriverFiles.h"
#include "installer/Messages.h"

#include <QWidget>

#include <thread>

class QLabel;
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
    // Stops an install that still runs (its checker killed) and waits for it.
    ~TForm1() override;

    const DriverFolders& folders() const { return m_folders; }
    // Replaces the message box (tests and the test program). An empty sink restores the box.
    void setMessageSink(MessageSink sink);
    // True once "Install" has put a build in place; the program's exit status says so.
    bool installed() const { return m_installed; }
    // True while an install runs; the window then answers, and a close request stops the install.
    bool busy() const { return m_worker.joinable(); }

    // Shows which build is active and selects its make; item 0, "Ohaus", when no build of the list is active.
    void FormCreate();
    void BitBtn1Click(); // installs the chosen make's build; no make chosen: says so and closes
    // Starts the check and copy of source over target in the background; when it ends, the window names the
    // driver then active, a failure is shown with the message naming the reason (the old target stays), a
    // success with "OK!", and the window closes.
    void CopyDriverFile(const QString& source, const QString& target);

    QListWidget* ListBox = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* ActiveLabel = nullptr;  // which build is active now
    QLabel* StatusLabel = nullptr;  // what the install is doing (checking, waiting for another Pondset)

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showMessage(const QString& text);
    void installFinished(const QString& source, const QString& target, const InstallResult& result);

    DriverFolders m_folders;
    MessageSink m_messages;
    bool m_installed = false;
    bool m_closeRequested = false;
    std::jthread m_worker;
};

// Shows the window and runs the event loop until it closes. The exit status is 0 only when "Install" put a
// build in place, so a script or a package step can tell a failed install.
int RunInstaller(TForm1& form);

}  // namespace pondset
