// SPDX-License-Identifier: GPL-3.0-or-later
// English for the lifetime of the object (a test, or the windows built after it): afterwards no translator
// is left, so the tests that follow in the same program meet the texts as written.
#pragma once

#include "prompts/Language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace fm::test {

class InEnglish {
public:
    InEnglish() { InstallLanguage(*QCoreApplication::instance(), Language::English); }
    ~InEnglish()
    {
        InstallLanguage(*QCoreApplication::instance(), Language::Russian);
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;
};

}  // namespace fm::test
