// Fallmass: the sedimentation workstation. Polls the balance through the driver library it was linked with.
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (fm::ReportMissingDisplay())
        return 1;
    QApplication app(argc, argv);
    return fm::RunFallmass(app, fm::LinkedBalanceDriver());
}
