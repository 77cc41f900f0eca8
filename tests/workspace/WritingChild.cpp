// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass with its termination handling, busy writing as soon as it starts: the process the termination
// tests send their signals to.
//   writing-child save FILE      saves the record to FILE as "Сохранить" does, prints "saved" when done
//   writing-child workbook       runs "В Excel" on a full record with a stand-in spreadsheet application,
//                                which prints "opened" when started; SIGTERM comes while the rows are written
#include "drivers/recording/RecordingControl.h"
#include "prompts/Prompts.h"
#include "record/MeasureFiles.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"
#include "workspace/SpreadsheetApp.h"
#include "workspace/TerminationSignals.h"
#include "workspace/MainWindow.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

class StandInSpreadsheet final : public fm::SpreadsheetApps {
public:
    fm::SpreadsheetApplication find() override { return {QStringLiteral("stand-in"), QStringLiteral("true"), {}}; }
    void open(const fm::SpreadsheetApplication&, const QString&) override
    {
        std::puts("opened");
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    fm::QuitOnTerminationSignals(app);
    fm::FallmassApp program(fm::LinkedBalanceDriver());
    TForm1& form = program.mainWindow();
    StandInSpreadsheet spreadsheet;
    fm::SetSpreadsheetApps(&spreadsheet);

    if (std::strcmp(argv[1], "save") == 0 && argc == 3) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        // The name is copied into the call: this block has ended by the time it runs.
        QTimer::singleShot(0, &app, [&form, file] {
            fm::Guarded([&] { fm::SaveMeasureFile(file, form.Data); });
            std::puts("saved");
            std::fflush(stdout);
        });
    } else if (std::strcmp(argv[1], "workbook") == 0) {
        form.Data.Count = 10000;
        for (int i = 0; i < 10000; ++i) {
            form.Data.Time[i] = i + 1;
            form.Data.Mass[i] = i * 0.001;
        }
        QTimer::singleShot(0, &app, [&] {
            // Due a moment after the export starts, so it fires while the export lets events through between
            // its rows.
            QTimer::singleShot(1, &app, [] { ::kill(::getpid(), SIGTERM); });
            fm::Guarded([&] { form.ExcelClick(); });
        });
    } else {
        return 2;
    }
    const int status = app.exec();
    fm::SetSpreadsheetApps(nullptr);
    return status;
}
