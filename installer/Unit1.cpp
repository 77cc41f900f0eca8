// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/Unit1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace pondset {

namespace {

constexpr int kClientWidth = 201;
constexpr int kClientHeight = 191;
constexpr QRect kListBoxGeometry{8, 8, 185, 145};
constexpr QRect kButtonGeometry{48, 160, 105, 25};
constexpr int kGlyphSize = 16;
const QColor kGlyphColour{0, 128, 0};

// The green check mark of an OK button.
QIcon OkMark()
{
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGlyphColour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    painter.drawPath(tick);
    return QIcon(pixmap);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm1(InstalledFolders(), parent) {}

TForm1::TForm1(const DriverFolders& folders, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_folders(folders)
{
    setWindowTitle(ApplicationTitle());
    setFixedSize(kClientWidth, kClientHeight);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setGeometry(kListBoxGeometry);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox->addItems({QStringLiteral("Ohaus"), QStringLiteral("Vibra")});

    BitBtn1 = new QPushButton(OkMark(), QStringLiteral("Install"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(kButtonGeometry);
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

    FormCreate();
}

void TForm1::setMessageSink(MessageSink sink)
{
    m_messages = std::move(sink);
}

void TForm1::FormCreate()
{
    ListBox->setCurrentRow(0);
}

void TForm1::BitBtn1Click()
{
    const QString target = m_folders.target + QLatin1String(kDriverFileName);
    if (ListBox->item(0)->isSelected())
        m_installed = CopyDriverFile(m_folders.program + QLatin1String(kOhausFolder) + QLatin1String(kDriverFileName),
                                     target);
    if (ListBox->item(1)->isSelected())
        m_installed = CopyDriverFile(m_folders.program + QLatin1String(kVibraFolder) + QLatin1String(kDriverFileName),
                                     target);
    showMessage(QStringLiteral("OK!"));
    close();
}

bool TForm1::CopyDriverFile(const QString& source, const QString& target)
{
    const InstallResult result = InstallDriver(source, target);
    if (result.succeeded())
        return true;
    showMessage(InstallFailureMessage(source, target, result));
    return false;
}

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
