// SPDX-License-Identifier: GPL-3.0-or-later
// A balance driver speaks the program's language on its own. The driver library carries private copies of
// the libraries it links, so neither the program's translation files nor its fm::SetTextTranslator reach
// the driver's texts: the driver reads the language from the application property "fallmass.language"
// (set by the program when it chooses its language) and sets up its own translation, built into the
// library under :/i18n/drivers/<name>_<language>.qm.
//
// No application, no property, another language than English or no translation file: the texts stay as
// written (Russian).
#pragma once

namespace fm {

// Follows the application's language with the driver's translation named `translation` ("serial",
// "simulated": one per driver library). The library's own fm::TranslateText follows at once, on any thread;
// its QTranslator is installed on the application, or removed, on the application's thread only: here when
// called there, otherwise handed to that thread's event loop without waiting for it. Called when the
// driver's Qt side starts working (InitPondlink, GetStatusWindow); a later call after the language changed
// switches over.
void FollowApplicationLanguage(const char* translation);

// Follows the language once if nothing has followed it yet (a first call that reports texts before any
// InitPondlink).
void FollowApplicationLanguageOnce(const char* translation);

}  // namespace fm
