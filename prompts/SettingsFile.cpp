// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/SettingsFile.h"

#include <QStandardPaths>

namespace fm {

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/fallmass/fallmass.conf");
}

}  // namespace fm
