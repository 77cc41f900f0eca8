// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/StandardButtons.h"

#include <QPushButton>

namespace fm {

QString StandardButtonText(QDialogButtonBox::StandardButton button)
{
    const QDialogButtonBox box(button);
    const QPushButton* made = box.button(button);
    return made ? made->text() : QString();
}

}  // namespace fm
