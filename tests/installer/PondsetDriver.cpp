// SPDX-License-Identifier: GPL-3.0-or-later
// pondset_driver_test: Pondset's window run by a script instead of an operator, for the installed-tree
// test. It opens the window on the given program folder, selects the given make ("none": nothing), presses
// "Install", prints every message as "<caption>: <text>" and a line "--", and ends with Pondset's exit
// status (0 only after a successful install). Not installed: the shipped Pondset has no such switch.
// It speaks the language Pondset would (--lang ru|en after the make, the settings file, the locale); the
// make is named as written in the list of makes (Makes), whatever the language shown.
#include "installer/Messages.h"
#include "installer/InstallerWindow.h"
#include "prompts/Language.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pondset_driver_test <program folder> <make as listed, e.g. Ohaus, or none> "
                             "[--lang ru|en]\n");
        return 2;
    }
    const QString programFolder = QFile::decodeName(argv[1]);
    const QString make = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);
    fm::InstallLanguage(app, fm::ChooseLanguage(fm::LanguageOption(QCoreApplication::arguments(), nullptr)));
    QApplication::setApplicationDisplayName(pondset::ApplicationTitle());

    pondset::TForm1 form(pondset::FoldersOf(programFolder));
    form.setMessageSink([](const QString& caption, const QString& text) {
        std::printf("%s: %s\n--\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    });
    form.ListBox->clearSelection();
    for (int i = 0; i < pondset::MakeCount; ++i) {
        if (make == QString::fromUtf8(pondset::Makes[i].name))
            form.ListBox->setCurrentRow(i);
    }
    QTimer::singleShot(0, form.BitBtn1, [button = form.BitBtn1] { button->click(); });
    return pondset::RunInstaller(form);
}
