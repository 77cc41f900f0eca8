// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' memory: the folder of the last file chosen for each kind of file (measurement files,
// reports, pictures, workbooks), kept in Fallmass's own small settings file from one start to the next.
// Used by the Qt file dialogs of fm::Prompts(); the windows only name the kind (FileDialogSpec::folderKind).
#pragma once

#include "prompts/SettingsFile.h"

#include <QString>

namespace fm {

// The folders are kept in the settings file (SettingsFilePath()), one key per kind of file in the group
// [Folders].

// The folder remembered for `kind`, or an empty text when none is remembered or it no longer exists.
QString RememberedFolder(const QString& kind);
// Remembers the folder of `chosenFile` for `kind`. A settings file that cannot be written only loses the
// memory: the command that chose the file goes on.
void RememberFolder(const QString& kind, const QString& chosenFile);

}  // namespace fm
