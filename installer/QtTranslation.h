// SPDX-License-Identifier: GPL-3.0-or-later
// Loads Qt's own translations (qtbase) for the system locale at start, so that Pondset's message boxes
// speak the user's language. Pondset shares no code with Fallmass, hence its own copy of this small step.
#pragma once

class QCoreApplication;

namespace pondset {

// False when no translation for the system locale is installed: Qt's texts then stay English.
bool InstallQtTranslation(QCoreApplication& app);

}  // namespace pondset
