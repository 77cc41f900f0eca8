// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/InstallerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <exception>

namespace pondset {

namespace {

// Pixel layout from top to bottom: the list ends at 216, the active line takes 222 to 240, the
// status 242 to 274 and the button 281 to 306, within the height of 314. Making one taller means
// moving all below it.
constexpr int ClientWidth = 360;
constexpr int ClientHeight = 314;
constexpr QRect ListBoxGeometry{8, 8, 344, 208};
constexpr QRect ActiveGeometry{8, 222, 344, 18};
constexpr QRect StatusGeometry{8, 242, 344, 32};
constexpr QRect ButtonGeometry{128, 281, 105, 25};
constexpr int GlyphSize = 16;
const QColor GlyphColour{0, 128, 0};
// Item data role that carries a make's hint from the constructor to MakeDelegate::paint.
constexpr int HintRole = Qt::UserRole + 1;

// The green check mark of an OK button.
QIcon OkMark()
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(GlyphColour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    painter.drawPath(tick);
    return QIcon(pixmap);
}

// A make on two lines: its name, and below it, smaller, the balances it serves.
class MakeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class measures the name alone; the hint's pixel size and 4 pixels of spacing are
    // added. With a font 20 pixels high the hint is 16, so the row grows by 20.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize name = QStyledItemDelegate::sizeHint(option, index);
        return {name.width(), name.height() + hintFont(option.font).pixelSize() + 4};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString hint = index.data(HintRole).toString();
        // With the text emptied the style draws just the row's background and selection; otherwise
        // it would draw the name a second time under the two lines below.
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QRect text = option.rect.adjusted(4, 1, -4, -1);
        // The view paints its rows with the same painter, so the pen and font set here must not
        // leak into the next one.
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        const QFont small = hintFont(option.font);
        painter->setFont(small);
        if (!selected)
            painter->setPen(option.palette.color(QPalette::PlaceholderText));
        // A hint wider than the row ends in an ellipsis; the item's tooltip holds it in full.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(small).elidedText(hint, Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    // Four fifths of the font's height, but at least 9 pixels: a height of 20 gives 16, a height
    // of 10 gives 9 instead of 8. The size is set in pixels because sizeHint reads pixelSize(),
    // which is -1 for a font sized in points.
    static QFont hintFont(QFont font)
    {
        font.setPixelSize(std::max(9, QFontMetrics(font).height() * 4 / 5));
        return font;
    }
};

// The window's texts are written in English; Russian is their translation.
QString ActiveText(int make)
{
    // Both special values are negative and must be dealt with before MakeName, which uses its
    // argument as an index into Makes unchecked.
    if (make == NoActiveDriver)
        return TForm1::tr("Active driver: none");
    if (make == UnknownActiveDriver)
        return TForm1::tr("Active driver: not one of these builds");
    return TForm1::tr("Active driver: %1").arg(MakeName(make));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm1(InstalledFolders(), parent) {}

TForm1::TForm1(const DriverFolders& folders, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_folders(folders)
{
    setWindowTitle(ApplicationTitle());
    setFixedSize(ClientWidth, ClientHeight);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setGeometry(ListBoxGeometry);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox->setItemDelegate(new MakeDelegate(ListBox));
    // Rows are added in the order of Makes, so a row number is also a make's index; FormCreate and
    // BitBtn1Click rely on that.
    for (int i = 0; i < MakeCount; ++i) {
        auto* item = new QListWidgetItem(MakeName(i), ListBox);
        item->setData(HintRole, MakeHint(i));
        item->setToolTip(MakeHint(i));
    }

    ActiveLabel = new QLabel(this);
    ActiveLabel->setObjectName(QStringLiteral("ActiveLabel"));
    ActiveLabel->setGeometry(ActiveGeometry);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setGeometry(StatusGeometry);
    StatusLabel->setWordWrap(true);
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    BitBtn1 = new QPushButton(OkMark(), tr("Install"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(ButtonGeometry);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Nothing thrown may cross the event loop; a fault still ends in a message, not a crash.
        try {
            BitBtn1Click();
        } catch (const std::exception& error) {
            showMessage(QString::fromLocal8Bit(error.what()));
        }
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Comes last because it fills in ListBox and ActiveLabel, which must exist by then.
    FormCreate();
}

TForm1::~TForm1()
{
    // The worker's lambdas hold `this`, so it is stopped and waited for while the form's members
    // still exist.
    m_worker.request_stop();
    if (m_worker.joinable())
        m_worker.join();
}

void TForm1::setMessageSink(MessageSink sink)
{
    m_messages = std::move(sink);
}

void TForm1::FormCreate()
{
    // The operator who runs Pondset again mostly checks or repeats the make in use: that one is preselected.
    const int active = ActiveMake(m_folders);
    // With no active driver, or one that matches no build, the result is negative and the first
    // make is selected.
    ListBox->setCurrentRow(active >= 0 ? active : 0);
    ActiveLabel->setText(ActiveText(active));
}

void TForm1::BitBtn1Click()
{
    if (busy())
        return;
    // Goes by the selection, not the current row: clearSelection leaves the current row as it was,
    // so currentRow() could name a make that nobody has selected.
    for (int i = 0; i < MakeCount; ++i) {
        if (ListBox->item(i)->isSelected()) {
            CopyDriverFile(BuildPath(m_folders, i), ActiveDriverPath(m_folders));
            return;
        }
    }
    showMessage(NoMakeMessage());
    close();
}

// Returns at once; the install runs on a worker thread and reports to installFinished. The list
// and button are not enabled again, since installFinished closes the window.
void TForm1::CopyDriverFile(const QString& source, const QString& target)
{
    ListBox->setEnabled(false);
    BitBtn1->setEnabled(false);
    StatusLabel->setText(CheckingMessage());
    const QString checker = m_folders.checker;
    m_worker = std::jthread([this, source, target, checker](std::stop_token stop) {
        InstallControl control;
        control.checker = checker;
        control.stop = stop;
        // InstallDriver calls this on the worker thread, and widgets may be touched only on the
        // window's thread, hence the queued call.
        control.waiting = [this] {
            QMetaObject::invokeMethod(this, [this] { StatusLabel->setText(WaitingMessage()); }, Qt::QueuedConnection);
        };
        InstallResult result;
        // An exception that left the thread's function would terminate the program; turned into a
        // result, it reaches the operator as a message.
        try {
            result = InstallDriver(source, target, control);
        } catch (const std::exception& error) {
            result = {InstallFailure::Other, QString::fromLocal8Bit(error.what())};
        }
        // Posted as the worker's last act, with its own copies of the paths and the result,
        // because the worker's locals are gone by the time it runs.
        QMetaObject::invokeMethod(
            this, [this, source, target, result] { installFinished(source, target, result); }, Qt::QueuedConnection);
    });
}

void TForm1::installFinished(const QString& source, const QString& target, const InstallResult& result)
{
    // The worker has nothing left to do after posting this call, so the join does not hold up the
    // window.
    m_worker.join();
    m_worker = {};
    StatusLabel->clear();
    m_installed = result.succeeded();
    // The window behind the last box already names the driver now active (the new one after a success).
    ActiveLabel->setText(ActiveText(ActiveMake(m_folders)));
    // A close request during the install ends the program without a box; what happened is in the exit status.
    if (!m_closeRequested) {
        if (result.succeeded())
            showMessage(QStringLiteral("OK!"));
        else
            showMessage(InstallFailureMessage(source, target, result));
    }
    // Passes through closeEvent, which refuses while busy(), so the worker has to be joined and
    // cleared before this point.
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (busy()) {
        // The install ends within moments of the stop request (the checker is killed); then the window closes.
        m_closeRequested = true;
        // The same stop token reaches InstallDriver through control.stop. The event is ignored for
        // now, and installFinished closes the window once the worker has reported.
        m_worker.request_stop();
        StatusLabel->setText(StoppingMessage());
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Returns 0 only when the loop ended normally and the driver was put in place. A close request
// that comes too late to cancel the install still gives 0, as the install's own result decides.
int RunInstaller(TForm1& form)
{
    form.show();
    const int loop = QApplication::exec();
    return loop == 0 && form.installed() ? 0 : 1;
}

void TForm1::showMessage(const QString& text)
{
    if (m_messages)
        m_messages(ApplicationTitle(), text);
    else
        PlainMessageBox(this)(ApplicationTitle(), text);
}

}  // namespace pondset
