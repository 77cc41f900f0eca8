// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's pictures of Fallmass from the screen of a real X server (run it under xvfb-run):
// the main window with the test curve and the about box, in the language the program would choose (--lang
// en for English: the files then end in "-en"). Usage: workspace_screenshots <output folder> [--lang ru|en]
#include "prompts/Language.h"
#include "workspace/About.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

bool grab(QWidget& window, const QString& file)
{
    const QRect frame = window.frameGeometry();
    const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(file);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    const fm::Language language = fm::ChooseLanguage(fm::LanguageOption(QCoreApplication::arguments(), nullptr));
    fm::InstallLanguage(app, language);
    const QString suffix = language == fm::Language::English ? QStringLiteral("-en.png") : QStringLiteral(".png");
    const QString folder = argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    fm::FallmassApp program(fm::LinkedBalanceDriver());
    TForm1& form = program.mainWindow();
    form.showMaximized();
    // Without a window manager nothing maximizes: take the whole screen then.
    if (form.frameGeometry().size() != form.screen()->availableGeometry().size())
        form.setGeometry(form.screen()->availableGeometry());

    int status = 0;
    QTimer::singleShot(800, &app, [&] {
        if (!grab(form, folder + QStringLiteral("/main-window") + suffix))
            status = 1;
        TAboutBox& about = *form.windows().AboutBox;
        about.show();
        QTimer::singleShot(500, &app, [&] {
            if (!grab(about, folder + QStringLiteral("/about-box") + suffix))
                status = 1;
            QApplication::exit(status);
        });
    });
    return app.exec();
}
