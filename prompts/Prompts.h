// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam through which Fallmass asks the user anything: message boxes, the Yes/No question, input
// boxes, file dialogs and modal windows. The program uses the Qt implementation; tests install their own
// to read the messages and answer the questions. Also the application's default error handler.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace fm {

// A folder offered in the file dialog's side bar under a name of its own.
struct FileDialogPlace {
    QString name;    // e.g. "Серии измерений"
    QString folder;  // absolute path
};

struct FileDialogSpec {
    QString title;             // empty: the platform's default title
    QStringList filters;       // Qt filter strings in order, e.g. "Data Files (*.dat)", "All Files (*)"
    QString defaultSuffix;     // without the dot, e.g. "dat"
    bool acceptMissingFile = false;  // open dialogs: a typed name of a missing file is accepted
    // The kind of file ("measurement", "report", ...): the dialog opens in the folder last chosen for this
    // kind, also after a new start (prompts/FolderMemory.h); empty: no memory.
    QString folderKind;
    QString defaultFolder;           // where the dialog opens while nothing is remembered; empty: Qt's choice
    QList<FileDialogPlace> places;   // added to the side bar of Qt's own dialog
};

enum class MessageIcon { None, Information, Warning, Error };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A message box with a single OK button.
    virtual void message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) = 0;
    // Yes/No box without icon; true for Yes.
    virtual bool askYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
    // Input box; Cancel returns the default text (as the platform's input box does).
    virtual QString inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                             const QString& defaultText) = 0;
    virtual std::optional<QString> openFileName(QWidget* owner, const FileDialogSpec& request) = 0;
    virtual std::optional<QString> saveFileName(QWidget* owner, const FileDialogSpec& request) = 0;
    // Shows a window modally and returns its result (QDialog::Accepted / Rejected).
    virtual int execModal(QDialog& dialog) = 0;
    // A message box that does not wait for its OK: shown and left open while the caller goes on. At most one
    // such box is open at a time; returns false, showing nothing, while an earlier one is still open.
    virtual bool notice(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)
    {
        message(owner, caption, text, icon);
        return true;
    }
    // A message box that neither waits for its OK nor holds up any other window: every window and command
    // stays usable while it is open. At most one such box is open at a time; returns false, showing nothing,
    // while an earlier one is still open. closeModelessNotice closes it (when what it says is over).
    virtual bool modelessNotice(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)
    {
        message(owner, caption, text, icon);
        return true;
    }
    virtual void closeModelessNotice() {}
};

// The installed prompts (the Qt ones unless a test installed others). SetPrompts(nullptr) restores Qt's.
UserPrompts& Prompts();
void SetPrompts(UserPrompts* prompts);
// A new instance of the Qt implementation. With `nativeFileDialogs` false the file dialogs are always Qt's
// own widgets, even where the desktop offers its own dialog: tests drive those widgets. A dialog with side-bar
// places is always Qt's own, since a desktop's dialog cannot be given named places.
std::unique_ptr<UserPrompts> MakeQtPrompts(bool nativeFileDialogs);

// The application title used as caption of plain messages and error boxes ("Fallmass").
QString ApplicationTitle();
// A plain message box: application title, no icon, OK.
void ShowMessage(const QString& text, QWidget* owner = nullptr);
// The application's default error box: application title, error icon, the error's text (an arithmetic
// fault in the program's language: fm::UserText), OK.
void ReportError(const std::exception& error);

// Runs a handler so that no exception crosses Qt's event loop: anything thrown is shown by ReportError.
void Guarded(const std::function<void()>& handler);

// Runs handlers that must never wait for the user, such as the poll ticks: like Guarded, but the messages
// and the error box raised inside (ShowMessage, ReportError) are shown with notice(), so the handler runs to
// its end while the box stays open. A text already shown is not shown again until a run ends without any
// message: a failure that repeats on every tick gives one box, not one per tick.
class UnattendedRuns {
public:
    void run(const std::function<void()>& handler);
    // Called by ShowMessage and ReportError while a run is in progress.
    void raise(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon);

private:
    QStringList m_shown;   // texts shown during the present streak of runs with messages
    bool m_raised = false; // the present run raised a message
};

}  // namespace fm
