// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/About.h"

#include "chart/WindowFont.h"
#include "prompts/Prompts.h"
#include "workspace/CommandPictures.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

// Product settings, given by the build (CMake cache variables FALLMASS_ABOUT_*).
#ifndef FALLMASS_VERSION
#error "FALLMASS_VERSION comes from project(Fallmass VERSION ...)"
#endif
#ifndef FALLMASS_ABOUT_NOTICE1
#define FALLMASS_ABOUT_NOTICE1 "© 2024 Fallmass"
#endif
#ifndef FALLMASS_ABOUT_LINK1_TEXT
#define FALLMASS_ABOUT_LINK1_TEXT "Домашняя страница"
#endif
#ifndef FALLMASS_ABOUT_LINK1_URL
#define FALLMASS_ABOUT_LINK1_URL "https://fallmass.example.org/"
#endif
#ifndef FALLMASS_ABOUT_NOTICE2
#define FALLMASS_ABOUT_NOTICE2 "Руководство пользователя:"
#endif
#ifndef FALLMASS_ABOUT_LINK2_TEXT
#define FALLMASS_ABOUT_LINK2_TEXT "Документация"
#endif
#ifndef FALLMASS_ABOUT_LINK2_URL
#define FALLMASS_ABOUT_LINK2_URL "https://fallmass.example.org/docs/"
#endif

namespace {

constexpr int ClientWidth = 237;
constexpr int ClientHeight = 152;
constexpr int TitleFontPixels = 21;
constexpr int PictureSize = 33;
constexpr int VersionGap = 6;
const QColor linkBlue(0, 0, 255);

// The default product texts, listed for the translations. A build that sets texts of its own shows them as
// given, unless a translation holds them too.
[[maybe_unused]] const char* const DefaultProductTexts[] = {
    QT_TRANSLATE_NOOP("TAboutBox", "Домашняя страница"),
    QT_TRANSLATE_NOOP("TAboutBox", "Руководство пользователя:"),
    QT_TRANSLATE_NOOP("TAboutBox", "Документация"),
};

QString productText(const char* text) { return QCoreApplication::translate("TAboutBox", text); }

QLabel* placedLabel(QWidget* parent, const char* name, int x, int y, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

void makeLink(QLabel* label, QObject* filter)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, linkBlue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(filter);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_firstUrl(QString::fromUtf8(FALLMASS_ABOUT_LINK1_URL)),
      m_secondUrl(QString::fromUtf8(FALLMASS_ABOUT_LINK2_URL))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("О программе"));
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, PictureSize, PictureSize);
    Image1->setPixmap(fm::ProgramPicture(PictureSize));

    Label1 = placedLabel(this, "Label1", 48, 13, QStringLiteral("Fallmass"));
    QFont title = fm::WindowFont();
    title.setPixelSize(TitleFontPixels);
    title.setBold(true);
    title.setItalic(true);
    Label1->setFont(title);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, linkBlue);
    Label1->setPalette(palette);
    Label1->adjustSize();

    // The version beside the name, on the title's baseline, in the window's own font.
    VersionLabel = new QLabel(tr("версия %1").arg(QString::fromUtf8(FALLMASS_VERSION)), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->adjustSize();
    VersionLabel->move(Label1->geometry().right() + VersionGap,
                       Label1->y() + QFontMetrics(title).ascent() - VersionLabel->fontMetrics().ascent());

    Label4 = placedLabel(this, "Label4", 72, 48, QString::fromUtf8(FALLMASS_ABOUT_NOTICE1));
    Label5 = placedLabel(this, "Label5", 80, 64, productText(FALLMASS_ABOUT_LINK1_TEXT));
    Label2 = placedLabel(this, "Label2", 12, 80, productText(FALLMASS_ABOUT_NOTICE2));
    Label3 = placedLabel(this, "Label3", 80, 96, productText(FALLMASS_ABOUT_LINK2_TEXT));
    makeLink(Label5, this);
    makeLink(Label3, this);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(82, 120, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// The result of openUrl is deliberately not looked at: a missing browser is not the program's error.
void TAboutBox::Label5Click() { QDesktopServices::openUrl(m_firstUrl); }
void TAboutBox::Label3Click() { QDesktopServices::openUrl(m_secondUrl); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label5) {
            fm::Guarded([this] { Label5Click(); });
            return true;
        }
        if (watched == Label3) {
            fm::Guarded([this] { Label3Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
