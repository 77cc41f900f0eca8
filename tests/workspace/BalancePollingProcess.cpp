// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass as the program runs it (RunFallmass: its termination handling, Qt's own boxes and questions), bound
// at load time to the make's serial driver build, pressing "Старт" as soon as its window is up: the process
// the termination tests signal while it polls.
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    if (fm::ReportMissingDisplay())
        return 1;
    QApplication app(argc, argv);
    return fm::RunFallmass(app, fm::LinkedBalanceDriver(), [](fm::FallmassApp& program) {
        TForm1* form = &program.mainWindow();
        QTimer::singleShot(0, form, [form] { form->GoACPClick(); });
    });
}
