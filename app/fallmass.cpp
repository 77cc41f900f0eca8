// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass: the sedimentation workstation. Polls the balance through the driver library it was linked with.
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // Under a file-size limit a write past it fails with EFBIG, reported like a full disk, instead of the
    // signal ending the program (and the series in memory with it).
    std::signal(SIGXFSZ, SIG_IGN);
    if (fm::ReportMissingDisplay())
        return 1;
    QApplication app(argc, argv);
    return fm::RunFallmass(app, fm::LinkedBalanceDriver());
}
