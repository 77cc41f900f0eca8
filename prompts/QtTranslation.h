// SPDX-License-Identifier: GPL-3.0-or-later
// Loads Qt's own translations (qtbase) for a locale, so that the standard buttons, message boxes, input
// boxes and the file dialog speak the user's language. The programs' own texts are not translated. Called
// by Fallmass and Pondset at start, before any window is created.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace fm {

// Installs the qtbase translation of `locale` (the system locale by default) from Qt's translations folder;
// the translator belongs to `app`. False when no translation for the locale is installed: Qt's texts then
// stay English.
bool InstallQtTranslation(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace fm
