// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/windows/ScaleWindow.h"

#include "chart/WindowFont.h"
#include "prompts/StandardButtons.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int ClientWidth = 194;
constexpr int ClientHeight = 112;
// Rectangles are left, top, width, height in client pixels: this one ends at 8 + 178 = 186,
// leaving the same margin of 8 on the right of the 194 columns.
constexpr QRect BevelRect(8, 8, 178, 62);
constexpr QPoint MinLabelPos(16, 19);
constexpr QPoint MaxLabelPos(16, 43);
constexpr QRect EditMinRect(56, 16, 121, 21);
constexpr QRect EditMaxRect(56, 40, 121, 21);
constexpr QRect OkRect(104, 80, 75, 25);
constexpr QRect CancelRect(16, 80, 75, 25);

}  // namespace

// Only builds the layout and wires the buttons. The limits stay plain text in the two edits:
// nothing here parses them or checks that Min is below Max, so that falls to whoever reads them
// after the dialog closes.
TMstWindow::TMstWindow()
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Масштаб"));
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(BevelRect);
    Label1 = new QLabel(QStringLiteral("Min = "), this);
    Label1->move(MinLabelPos);
    Label2 = new QLabel(QStringLiteral("Max = "), this);
    Label2->move(MaxLabelPos);
    EditMin = new QLineEdit(QStringLiteral("0"), this);
    EditMin->setGeometry(EditMinRect);
    EditMax = new QLineEdit(QStringLiteral("500"), this);
    EditMax->setGeometry(EditMaxRect);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(OkRect);
    // Enter in either edit presses OK.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(fm::StandardButtonText(QDialogButtonBox::Cancel), this);
    CancelBtn->setGeometry(CancelRect);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel changes only the dialog's result; text already typed stays in the edits.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Centres the dialog anew each time it is shown, so a position the user dragged it to does not
// last past hiding.
void TMstWindow::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame includes the title bar where the window system has reported it, and move()
        // places the frame's corner too. Without a primary screen the position is left alone.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
