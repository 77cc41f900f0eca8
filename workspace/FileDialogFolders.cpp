// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/FileDialogFolders.h"

#include "record/MeasureJournal.h"

#include <QCoreApplication>

namespace fm {

QString SeriesPlaceName() { return QCoreApplication::translate("fm::FileDialogFolders", "Серии измерений"); }

void PrepareOpenMeasurementDialog(FileDialogSpec& request)
{
    const QString archive = DefaultArchiveFolder();
    request.folderKind = QStringLiteral("measurement-open");
    request.defaultFolder = archive;
    request.places.append({SeriesPlaceName(), archive});
}

void PrepareSaveMeasurementDialog(FileDialogSpec& request)
{
    request.folderKind = QStringLiteral("measurement-save");
}

}  // namespace fm
