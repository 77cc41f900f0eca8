// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of the standard buttons (OK, Cancel, Close) as the platform writes them: English under an
// English locale, and in the user's language once Qt's translations are loaded. Windows that carry a button
// of a standard kind take its caption from here, as the platform's own dialogs do.
#pragma once

#include <QDialogButtonBox>
#include <QString>

namespace fm {

QString StandardButtonText(QDialogButtonBox::StandardButton button);

// The caption of a Close button of the standard kind, which carries an accelerator under every locale:
// Qt's caption as above ("Close", "Закрыть"), with "&" before its first letter when the caption has no
// accelerator of its own ("&Close", "&Закрыть": Alt+C, Alt+З).
QString CloseButtonText();

}  // namespace fm
