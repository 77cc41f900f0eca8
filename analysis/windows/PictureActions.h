// SPDX-License-Identifier: GPL-3.0-or-later
// The two entries of a results picture's context menu, shared by the windows that show one: "Save As..."
// asks for a file name through fm::Prompts() and writes the picture whole as a Windows bitmap; "Copy To
// ClipBoard" puts it on the clipboard. A null picture (nothing drawn yet) is neither saved nor copied.
#pragma once

class QImage;
class QString;
class QWidget;

namespace fm {

// `title`: the save dialog's caption.
void AskAndSavePicture(QWidget* parent, const QImage& picture, const QString& title);
void CopyPictureToClipboard(const QImage& picture);

}  // namespace fm
