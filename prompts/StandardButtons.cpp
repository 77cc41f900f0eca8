// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompts/StandardButtons.h"

#include <QKeySequence>
#include <QPushButton>

namespace fm {

QString StandardButtonText(QDialogButtonBox::StandardButton button)
{
    const QDialogButtonBox box(button);
    const QPushButton* made = box.button(button);
    return made ? made->text() : QString();
}

QString CloseButtonText()
{
    const QString caption = StandardButtonText(QDialogButtonBox::Close);
    if (!QKeySequence::mnemonic(caption).isEmpty())
        return caption;
    // "&&" is a literal ampersand, not an accelerator: the mark goes before the first letter or digit.
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i].isLetterOrNumber())
            return caption.left(i) + QLatin1Char('&') + caption.mid(i);
    return caption;
}

}  // namespace fm
