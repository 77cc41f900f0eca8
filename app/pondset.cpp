// Pondset: installs the balance driver build that matches the operator's balance.
#include "installer/Messages.h"
#include "installer/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(pondset::ApplicationTitle());

    pondset::TForm1 Form1;
    return pondset::RunInstaller(Form1);
}
