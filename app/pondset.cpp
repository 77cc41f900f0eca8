// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset: installs the balance driver build that matches the operator's balance.
#include "installer/Messages.h"
#include "installer/InstallerWindow.h"
#include "prompts/Language.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Under a file-size limit a write past it fails with EFBIG, reported like a full disk, instead of the
    // signal ending the program halfway through a copy.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    std::optional<QString> unknownLanguage;
    fm::InstallLanguage(app, fm::ChooseLanguage(fm::LanguageOption(QCoreApplication::arguments(), &unknownLanguage)));
    if (unknownLanguage) {
        std::fputs(qPrintable(pondset::UnknownLanguageMessage(*unknownLanguage)), stderr);
        return 2;
    }
    QApplication::setApplicationDisplayName(pondset::ApplicationTitle());

    pondset::TForm1 Form1;
    return pondset::RunInstaller(Form1);
}
