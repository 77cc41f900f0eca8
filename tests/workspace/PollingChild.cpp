// SPDX-License-Identifier: GPL-3.0-or-later
// A Fallmass that starts polling at once, with a fast timer and the recording driver handing out readings
// 0.001 g, 0.002 g, ... : the process the kill test kills. Prints "polling" once the first tick is done.
#include "drivers/recording/RecordingControl.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    fm::FallmassApp program(fm::LinkedBalanceDriver());
    TForm1& form = program.mainWindow();
    for (int i = 1; i <= 10000; ++i)
        RecordingQueueReading(i * 0.001);
    form.GoACPClick();
    form.Timer1->setInterval(2);
    QObject::connect(form.Timer1, &QTimer::timeout, &app, [&form] {
        if (form.Data.Count == 1) {
            std::puts("polling");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
