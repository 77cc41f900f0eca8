// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: pictures of the real dialogs from the screen of a real X server (run it under xvfb-run, with
// the locale to look at, e.g. LANG=ru_RU.UTF-8): the results window of the session's first calculation and
// the Save dialog. Usage: realdialogs_screenshots <output folder>
#include "analysis/windows/CalcParamsDialog.h"
#include "prompts/Prompts.h"
#include "prompts/Language.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

constexpr int SettleMilliseconds = 700;

bool grab(QWidget& window, const QString& file)
{
    const QRect frame = window.frameGeometry();
    const QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(file);
}

// Runs `act` on the next modal window once it has been on the screen for a moment.
void onNextModal(const std::function<void(QWidget&)>& act)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        QTimer::singleShot(SettleMilliseconds, modal, [modal, act] { act(*modal); });
    });
    poll->start(20);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    fm::InstallLanguage(app, fm::ChooseLanguage());
    const std::unique_ptr<fm::UserPrompts> prompts = fm::MakeQtPrompts(false);
    fm::SetPrompts(prompts.get());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    fm::FallmassApp program(fm::LinkedBalanceDriver());
    TForm1& form = program.mainWindow();
    form.show();

    int status = 0;
    QTimer::singleShot(SettleMilliseconds, &app, [&] {
        onNextModal([&](QWidget& params) {
            dynamic_cast<TDlgCalcParam&>(params).BitBtn1->click();
            onNextModal([&](QWidget& results) {
                if (!grab(results, folder + QStringLiteral("/results-first-calculation.png")))
                    status = 1;
                dynamic_cast<QDialog&>(results).reject();
            });
        });
        form.CalcClick();
        onNextModal([&](QWidget& save) {
            if (!grab(save, folder + QStringLiteral("/save-dialog.png")))
                status = 1;
            dynamic_cast<QDialog&>(save).reject();
        });
        form.SaveClick();
        fm::SetPrompts(nullptr);
        QApplication::exit(status);
    });
    return app.exec();
}
