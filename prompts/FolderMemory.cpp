// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/FolderMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace fm {

namespace {

// The kind becomes a key: letters, digits and dashes only, so that no text can reach another group.
QString folderKey(const QString& kind)
{
    QString key = QStringLiteral("Folders/");
    for (const QChar c : kind)
        key += c.isLetterOrNumber() ? c : QLatin1Char('-');
    return key;
}

}  // namespace

QString RememberedFolder(const QString& kind)
{
    if (kind.isEmpty())
        return {};
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    const QString folder = settings.value(folderKey(kind)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(const QString& kind, const QString& chosenFile)
{
    if (kind.isEmpty() || chosenFile.isEmpty())
        return;
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(folderKey(kind), QFileInfo(chosenFile).absolutePath());
    settings.sync();
}

}  // namespace fm
