// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/Prompts.h"

#include "numeric/Checked.h"
#include "prompts/FolderMemory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

#include <utility>

namespace fm {

namespace {

// Room in a title bar besides the caption: the window icon, the buttons and the margins.
constexpr int TitleBarAllowance = 96;

// The width a window needs to show its whole caption: window managers draw titles in a bold face and
// elide what does not fit, and Qt sizes message and input boxes from their contents alone.
int CaptionWidth(const QString& caption)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + TitleBarAllowance;
}

// Message and input boxes fix their own size from their layout's minimum size when shown, so the caption's
// width goes into the layout as an empty spacer across the box. An input box builds its layout when its
// size is first asked for.
void FitCaption(QDialog& box)
{
    (void)box.minimumSizeHint();
    auto* spacer = new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (QLayout* layout = box.layout())
        layout->addItem(spacer);
    else
        delete spacer;
}

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Qt's side bar names a place after its folder ("series") and renames it whenever the file system model
// reports a change; the place's own name is put back each time.
void nameSideBarPlaces(QFileDialog& dialog, const QList<FileDialogPlace>& places)
{
    auto* sideBar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (!sideBar || !sideBar->model())
        return;
    QAbstractItemModel* model = sideBar->model();
    auto rename = [model, places] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // The side bar keeps each place's address under the first user role.
            const QString folder = QDir::cleanPath(index.data(Qt::UserRole + 1).toUrl().toLocalFile());
            for (const FileDialogPlace& place : places)
                if (folder == QDir::cleanPath(place.folder) && index.data().toString() != place.name)
                    model->setData(index, place.name);
        }
    };
    rename();
    QObject::connect(model, &QAbstractItemModel::dataChanged, &dialog, rename, Qt::QueuedConnection);
}

// Saving keeps the dialog's question before an existing file is replaced: a slip of the mouse must not
// destroy a measurement.
std::optional<QString> runFileDialog(QWidget* owner, const FileDialogSpec& request, QFileDialog::AcceptMode mode,
                                     bool native)
{
    QFileDialog dialog(owner, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !native || !request.places.isEmpty());
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(request.acceptMissingFile ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    QString start = RememberedFolder(request.folderKind);
    if (start.isEmpty() && QFileInfo(request.defaultFolder).isDir())
        start = request.defaultFolder;
    if (!start.isEmpty())
        dialog.setDirectory(start);
    if (!request.places.isEmpty()) {
        QList<QUrl> urls = dialog.sidebarUrls();
        for (const FileDialogPlace& place : request.places) {
            // A place whose folder does not exist yet (no series polled) is left out rather than shown dead.
            if (QFileInfo(place.folder).isDir() && !urls.contains(QUrl::fromLocalFile(place.folder)))
                urls.append(QUrl::fromLocalFile(place.folder));
        }
        dialog.setSidebarUrls(urls);
        nameSideBarPlaces(dialog, request.places);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    RememberFolder(request.folderKind, chosen);
    return chosen;
}

class QtPrompts final : public UserPrompts {
public:
    explicit QtPrompts(bool nativeFileDialogs) : m_nativeFileDialogs(nativeFileDialogs) {}

    void message(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override
    {
        QMessageBox box(toQtIcon(icon), caption, text, QMessageBox::Ok, owner);
        FitCaption(box);
        box.exec();
    }
    bool askYesNo(QWidget* owner, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
        FitCaption(box);
        return box.exec() == QMessageBox::Yes;
    }
    QString inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                     const QString& defaultText) override
    {
        QInputDialog box(owner);
        box.setInputMode(QInputDialog::TextInput);
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextValue(defaultText);
        FitCaption(box);
        return box.exec() == QDialog::Accepted ? box.textValue() : defaultText;
    }
    std::optional<QString> openFileName(QWidget* owner, const FileDialogSpec& request) override
    {
        return runFileDialog(owner, request, QFileDialog::AcceptOpen, m_nativeFileDialogs);
    }
    std::optional<QString> saveFileName(QWidget* owner, const FileDialogSpec& request) override
    {
        return runFileDialog(owner, request, QFileDialog::AcceptSave, m_nativeFileDialogs);
    }
    int execModal(QDialog& dialog) override { return dialog.exec(); }
    bool notice(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override
    {
        if (m_notice && m_notice->isVisible())  // closed boxes are deleted only later
            return false;
        // Modal like any message box, but shown rather than executed: no nested loop holds up the caller.
        auto* box = new QMessageBox(toQtIcon(icon), caption, text, QMessageBox::Ok, owner);
        FitCaption(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_QuitOnClose, false);  // an open box never keeps the program running
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        m_notice = box;
        return true;
    }
    bool modelessNotice(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon) override
    {
        if (m_modeless && m_modeless->isVisible())
            return false;
        auto* box = new QMessageBox(toQtIcon(icon), caption, text, QMessageBox::Ok, owner);
        FitCaption(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_QuitOnClose, false);
        box->setWindowModality(Qt::NonModal);
        box->show();
        m_modeless = box;
        return true;
    }
    void closeModelessNotice() override
    {
        if (m_modeless)
            m_modeless->close();
    }

private:
    bool m_nativeFileDialogs;
    QPointer<QMessageBox> m_notice;
    QPointer<QMessageBox> m_modeless;
};

QtPrompts& qtPrompts()
{
    static QtPrompts prompts(true);
    return prompts;
}

UserPrompts* g_installed = nullptr;
UnattendedRuns* g_unattended = nullptr;  // the run in progress, if any

void deliver(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)
{
    if (g_unattended)
        g_unattended->raise(owner, caption, text, icon);
    else
        Prompts().message(owner, caption, text, icon);
}

}  // namespace

UserPrompts& Prompts() { return g_installed ? *g_installed : qtPrompts(); }

std::unique_ptr<UserPrompts> MakeQtPrompts(bool nativeFileDialogs)
{
    return std::make_unique<QtPrompts>(nativeFileDialogs);
}

void SetPrompts(UserPrompts* prompts) { g_installed = prompts; }

QString ApplicationTitle()
{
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
    deliver(nullptr, ApplicationTitle(), QString::fromUtf8(UserText(error)), MessageIcon::Error);
}

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportError(
            std::runtime_error(QCoreApplication::translate("fm::Prompts", "Неизвестная ошибка.").toStdString()));
    }
}

void UnattendedRuns::run(const std::function<void()>& handler)
{
    struct Scope {
        UnattendedRuns* outer;
        ~Scope() { g_unattended = outer; }
    } scope{std::exchange(g_unattended, this)};
    m_raised = false;
    Guarded(handler);
    if (!m_raised)
        m_shown.clear();
}

void UnattendedRuns::raise(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)
{
    m_raised = true;
    if (!m_shown.contains(text) && Prompts().notice(owner, caption, text, icon))
        m_shown.append(text);
}

}  // namespace fm
