// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/windows/PictureWindow.h"

#include "analysis/windows/PictureActions.h"

#include "chart/WindowFont.h"
#include "prompts/Prompts.h"
#include "prompts/StandardButtons.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace {

// The picture sits at (5, 5) and is 600 wide, so 612 leaves 7 pixels on its right; the button ends
// at 360 + 27 = 387, 6 above the bottom edge of 393.
constexpr int ClientWidth = 612;
constexpr int ClientHeight = 393;

}  // namespace

TGraphDlg::TGraphDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Графики"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fm::WindowFont());
    setFixedSize(ClientWidth, ClientHeight);

    Image1 = new QLabel(this);
    Image1->setGeometry(5, 5, 600, 350);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const fm::PictureMenu menu = fm::AttachPictureMenu(*Image1, [this] { N1Click(); }, [this] { CopyToClipboard1Click(); });
    PopupMenu1 = menu.Menu;
    N1 = menu.SaveAs;
    CopyToClipboard1 = menu.CopyToClipboard;

    OKBtn = new QPushButton(fm::CloseButtonText(), this);
    OKBtn->setGeometry(250, 360, 77, 27);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    OKBtn->setFocus();
}

void TGraphDlg::setPicture(const QImage& picture)
{
    // The menu entries save and copy this image, not the label's pixmap, so both must be replaced
    // together. The label does not scale: a picture larger than 600 x 350 is cut off on screen but
    // still saved and copied whole. A null image leaves the label blank.
    m_picture = picture;
    Image1->setPixmap(QPixmap::fromImage(m_picture));
}

void TGraphDlg::N1Click() { fm::AskAndSavePicture(this, m_picture, tr("Сохранение графиков")); }

void TGraphDlg::CopyToClipboard1Click() { fm::CopyPictureToClipboard(m_picture); }
