// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu of a results picture, shared by the windows that show one: "Save As..." asks for a file
// name through fm::Prompts() and writes the picture whole as a Windows bitmap; "Copy To ClipBoard" puts it
// on the clipboard. A null picture (nothing drawn yet) is neither saved nor copied.
#pragma once

#include <functional>

class QAction;
class QImage;
class QLabel;
class QMenu;
class QString;
class QWidget;

namespace fm {

struct PictureMenu {
    QMenu* Menu = nullptr;
    QAction* SaveAs = nullptr;           // "Save As..."
    QAction* CopyToClipboard = nullptr;  // "Copy To ClipBoard"
};

// Gives `image` its context menu (owned by the label's window); the two entries run `saveAs` and `copy`
// through fm::Guarded.
PictureMenu AttachPictureMenu(QLabel& image, std::function<void()> saveAs, std::function<void()> copy);

// `title`: the save dialog's caption.
void AskAndSavePicture(QWidget* parent, const QImage& picture, const QString& title);
void CopyPictureToClipboard(const QImage& picture);

}  // namespace fm
