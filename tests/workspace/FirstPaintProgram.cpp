// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass bound to its driver exactly as the installed program, except that it prints "first paint" and then
// the main window's title on standard output once the main window's chart has been painted, and quits. The loader tests and the
// start-up benchmark use it; it is never installed, and the program itself has no such switch.
#include "chart/windows/SimpleChart.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    QWidget* window = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [this] {
                std::fputs("first paint\n", stdout);
                if (window)
                    std::fputs(("title: " + window->windowTitle() + "\n").toUtf8().constData(), stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (fm::ReportMissingDisplay())
        return 1;
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    return fm::RunFallmass(app, fm::LinkedBalanceDriver(),
                           [&probe](fm::FallmassApp& program) {
                               probe.window = &program.mainWindow();
                               program.mainWindow().SimpleChart1->installEventFilter(&probe);
                           });
}
