// How Pondset shows its messages: a plain message box with the application title as caption and one OK
// button. The window holds a MessageSink; tests and the headless test mode replace it to read the messages.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace pondset {

// The application title, also the caption of every message.
QString ApplicationTitle();

using MessageSink = std::function<void(const QString& caption, const QString& text)>;

// The Qt message box: no icon, OK only, modal over owner.
MessageSink PlainMessageBox(QWidget* owner);

}  // namespace pondset
