// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window's file dialogs open and what their side bar offers: each kind of file remembers its
// last folder from one start to the next (prompts/FolderMemory.h), and "Открыть" offers the archive of
// polled series under the name "Серии измерений". Used by TForm1's Open, Save and "В Excel".
#pragma once

#include "prompts/Prompts.h"

namespace fm {

// The side-bar name of the archive folder (record/MeasureJournal.h, DefaultArchiveFolder()), in the
// installed language.
QString SeriesPlaceName();

// "Открыть": its own folder memory; the archive in the side bar, and the folder the dialog opens in while
// nothing is remembered yet.
void PrepareOpenMeasurementDialog(FileDialogSpec& request);
// "Сохранить": a folder memory of its own, so that a file opened from the archive does not make Save start
// inside the archive.
void PrepareSaveMeasurementDialog(FileDialogSpec& request);

}  // namespace fm
