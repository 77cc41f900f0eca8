// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass's own small settings file, shared by the programs: the file dialogs' folders and the language.
#pragma once

#include <QString>

namespace fm {

// $XDG_CONFIG_HOME/fallmass/fallmass.conf (usually ~/.config/fallmass/fallmass.conf), an INI file. Read
// at every use, not once per process: the environment decides, as for every XDG folder.
QString SettingsFilePath();

}  // namespace fm
