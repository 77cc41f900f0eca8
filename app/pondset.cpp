// Pondset: installs the balance driver build that matches the operator's balance.
#include "installer/HeadlessTestMode.h"
#include "installer/Messages.h"
#include "installer/QtTranslation.h"
#include "installer/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    pondset::InstallQtTranslation(app);
    QApplication::setApplicationDisplayName(pondset::ApplicationTitle());

    pondset::TForm1 Form1;
    pondset::ArmHeadlessTestMode(Form1);
    Form1.show();
    return app.exec();
}
