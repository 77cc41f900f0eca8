// SPDX-License-Identifier: GPL-3.0-or-later
// How Pondset shows its messages, and the text of a failed installation: a plain message box with the
// application title as caption and one OK button. The window holds a MessageSink; tests replace it to read
// the messages. The texts follow the program's language (written in Russian, translated into English).
#pragma once

#include "installer/DriverFiles.h"

#include <QString>

#include <functional>

class QWidget;

namespace pondset {

// The application title, also the caption of every message.
QString ApplicationTitle();

// "Не удалось скопировать файл " / "<source>-><target>!", then why: missing rights keep the classic two lines
// of advice; no space, a missing or refused build, a folder kept by another Pondset and other failures are
// named, followed by the line saying that the installed driver is unchanged.
QString InstallFailureMessage(const QString& source, const QString& target, const InstallResult& result);

// Install pressed with no make chosen: the last box says so (and never "OK!").
QString NoMakeMessage();
// Shown in the window while another Pondset holds the driver folder for more than a second.
QString WaitingMessage();
// Shown in the window while the chosen build is checked, and while a closed window stops the install.
QString CheckingMessage();
QString StoppingMessage();

// What the program prints (to stderr) when --lang names a language it does not speak; ends with a newline.
QString UnknownLanguageMessage(const QString& value);

using MessageSink = std::function<void(const QString& caption, const QString& text)>;

// The Qt message box: no icon, OK only, modal over owner.
MessageSink PlainMessageBox(QWidget* owner);

}  // namespace pondset
