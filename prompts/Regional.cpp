// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/Regional.h"

#include <QLocale>

namespace fm {

char RegionalDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // A separator outside Latin-1 (or a multi-character one) cannot be written in the single-byte texts.
    if (point.size() == 1 && point.at(0).unicode() < 0x80)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

}  // namespace fm
