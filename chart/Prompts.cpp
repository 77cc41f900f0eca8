/*
 * Shows messages, questions and file dialogs through a replaceable UserPrompts object, with Qt's
 * own dialogs as the default. ShowMessage and ReportError pass through one delivery step: normally
 * it opens a blocking box, but while an UnattendedRuns run is in progress it hands the text to
 * that run, which shows it as a non-blocking notice and holds back repeats. Guarded turns
 * exceptions from a handler into such reports. The installed prompts and the current run are plain
 * global pointers without locking.
 */
#include "chart/Prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include <utility>

namespace fm {

namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    // Reached for None, and for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

std::optional<QString> runFileDialog(QWidget* owner, const FileDialogSpec& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(mode);
    // Only an open dialog chooses between existing and any files; a save dialog keeps Qt's default
    // mode, which accepts a new name.
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(request.acceptMissingFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling and an empty selection look the same to the caller: no name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

class QtPrompts final : public UserPrompts {
public:
    void message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override
    {
        QMessageBox box(toQtIcon(icon), caption, text, QMessageBox::Ok, owner);
        box.exec();
    }
    bool askYesNo(QWidget* owner, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
        return box.exec() == QMessageBox::Yes;
    }
    QString inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                     const QString& defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(owner, caption, prompt, QLineEdit::Normal, defaultText, &ok);
        // Cancel gives back the default text, so a caller cannot tell it from accepting the
        // default unchanged.
        return ok ? text : defaultText;
    }
    std::optional<QString> openFileName(QWidget* owner, const FileDialogSpec& request) override
    {
        return runFileDialog(owner, request, QFileDialog::AcceptOpen);
    }
    std::optional<QString> saveFileName(QWidget* owner, const FileDialogSpec& request) override
    {
        return runFileDialog(owner, request, QFileDialog::AcceptSave);
    }
    int execModal(QDialog& dialog) override { return dialog.exec(); }
    bool notice(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override
    {
        // One notice at a time. False tells the caller that this text was not shown, so it can be
        // offered again later.
        if (m_notice)
            return false;
        // Modal like any message box, but shown rather than executed: no nested loop holds up the caller.
        auto* box = new QMessageBox(toQtIcon(icon), caption, text, QMessageBox::Ok, owner);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_QuitOnClose, false);  // an open box never keeps the program running
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        m_notice = box;
        return true;
    }

private:
    // Becomes null by itself when the closed box is deleted, which lets the next notice through.
    QPointer<QMessageBox> m_notice;
};

QtPrompts& qtPrompts()
{
    static QtPrompts prompts;
    return prompts;
}

UserPrompts* g_installed = nullptr;
UnattendedRuns* g_unattended = nullptr;  // the run in progress, if any

// The unattended run is asked first, so code that reports a message need not know whether a user
// started it.
void deliver(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)
{
    if (g_unattended)
        g_unattended->raise(owner, caption, text, icon);
    else
        Prompts().message(owner, caption, text, icon);
}

}  // namespace

UserPrompts& Prompts() { return g_installed ? *g_installed : qtPrompts(); }

// The object is not owned: it must outlive its installation, and nullptr brings back the Qt
// dialogs.
void SetPrompts(UserPrompts* prompts) { g_installed = prompts; }

QString ApplicationTitle()
{
    // Without an application object there is no display name to ask for, and the fixed title is
    // used.
    if (qGuiApp) {
        const QString name = QGuiApplication::applicationDisplayName();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Fallmass");
}

void ShowMessage(const QString& text, QWidget* owner)
{
    deliver(owner, ApplicationTitle(), text, MessageIcon::None);
}

void ReportError(const std::exception& error)
{
    deliver(nullptr, ApplicationTitle(), QString::fromUtf8(error.what()), MessageIcon::Error);
}

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        // Something not derived from std::exception carries no text to read, so a general one is
        // reported.
        ReportError(std::runtime_error("Неизвестная ошибка."));
    }
}

void UnattendedRuns::run(const std::function<void()>& handler)
{
    // Puts back the previous run on leaving, also by an exception, so runs can nest: an inner run
    // takes over the messages and the outer one gets them again afterwards.
    struct Scope {
        UnattendedRuns* outer;
        ~Scope() { g_unattended = outer; }
    } scope{std::exchange(g_unattended, this)};
    m_raised = false;
    // Exceptions are reported while this run is still the current one, so they reach raise() like
    // any other message.
    Guarded(handler);
    // A run without messages ends the series of repeats. If runs 1 and 2 raise the same text, only
    // run 1 shows it; after a quiet run 3, run 4 shows it again.
    if (!m_raised)
        m_shown.clear();
}

void UnattendedRuns::raise(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)
{
    // Set even for a text held back as a repeat; otherwise the run would count as quiet and clear
    // the list.
    m_raised = true;
    // A text is remembered only once it was really shown; one refused because a box was open gets
    // another chance in the next run.
    if (!m_shown.contains(text) && Prompts().notice(owner, caption, text, icon))
        m_shown.append(text);
}

}  // namespace fm
