// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/windows/CoordinatesWindow.h"

#include "chart/WindowFont.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>

namespace {

constexpr int ClientWidth = 104;
constexpr int ClientHeight = 42;
constexpr int LabelLeft = 12;
constexpr int XLabelTop = 6;
constexpr int YLabelTop = 24;

}  // namespace

// Has no parent, so no other widget deletes it. The label texts are only starting values, and
// nothing here shows the window.
TXYWindow::TXYWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Координаты"));
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);
    // Fills the whole client area and is created before the labels, so that they are stacked above
    // it.
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, ClientWidth, ClientHeight);
    XCaption = new QLabel(QStringLiteral("XCaption"), this);
    XCaption->move(LabelLeft, XLabelTop);
    YCaption = new QLabel(QStringLiteral("YCaption"), this);
    YCaption->move(LabelLeft, YLabelTop);
    move(0, 0);
}

void TXYWindow::closeEvent(QCloseEvent* event)
{
    // The chart keeps using this window for its whole life: a close only hides it.
    event->ignore();
    // Hidden before the handler runs, so the handler already finds the window invisible. Without a
    // handler the close just hides it.
    hide();
    if (m_onClosed)
        m_onClosed();
}
