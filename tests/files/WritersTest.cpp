// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the system against every kind of failed save, each in a child process: the measurement
// file, the text export, the report, the picture, the CSV table and the workbook. A failed save names the
// file and the reason, keeps the old bytes and leaves no temporary file; where the folder is read-only but
// the file is not, the file is rewritten in place.
#include "analysis/ReportFile.h"
#include "chart/Canvas.h"
#include "chart/PictureFiles.h"
#include "cli/TextFiles.h"
#include "record/MeasureFiles.h"
#include "record/Workbook.h"
#include "support/FailingDisk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fm {
namespace {

QString qtName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

struct Writer {
    const char* name;
    const char* fileName;
    std::function<void(const std::string& target)> write;
};

TEST(EveryWriter, KeepsTheOldFileOnEveryFailure)
{
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    const TMeasureData& d = record->data;
    const std::vector<std::string> report(32, "Медианный диаметр d50=10.000 мкм");
    const std::vector<std::vector<std::string>> table(60, {"N", "Tau, s", "r, mkm", "m, g"});
    const QImage picture = NewPicture(600, 350);

    const Writer writers[] = {
        {"measurement file", "run.dat", [&](const std::string& t) { SaveMeasureFile(qtName(t), d); }},
        {"text export", "run.txt", [&](const std::string& t) { SaveTextExport(qtName(t), d, ','); }},
        {"report", "r.txt", [&](const std::string& t) { SaveReportLines(report, qtName(t)); }},
        {"picture", "p.bmp", [&](const std::string& t) { SavePictureAsBmp(picture, qtName(t)); }},
        {"CSV table", "t.csv", [&](const std::string& t) { cli::WriteCsv(t, table, '.'); }},
        {"workbook", "s.xlsx", [&](const std::string& t) { WriteSeriesWorkbook(t, d.Count, TimeSeries(d), MassSeries(d)); }},
    };
    test::RowsNotRun notRun;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        for (const test::TroubleCase& c : test::TroubleCases()) {
            const test::TroubleOutcome o = test::RunTrouble(c.trouble, w.fileName, w.write);
            if (o.skipped)
                notRun.add(std::string(w.name) + ", " + c.name, "mounting a tmpfs needs root");
            else
                test::ExpectTroubleHandled(c, o, w.fileName);
        }
    }
    notRun.report();
}

}  // namespace
}  // namespace fm
