// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook core read back by openpyxl: layout, exact numbers, rows read as they are written, failures.
#include "support/WorkbookReader.h"

#include "record/MeasureData.h"
#include "record/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fm::test::ExpectSeriesRows;
using fm::test::ReadBack;

// Writes series into .xlsx files, reads them back through a separate reader and compares the rows
// with the source doubles. Both ways of calling the writer are used: with two arrays, and with one
// callback that supplies a row and another that runs after it. The failure tests look for the
// sample number or the path in the exception's text. Each test has a temporary folder of its own,
// which goes away with the fixture.
class Workbook : public ::testing::Test {
protected:
    std::string path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(Workbook, EmptySeriesGivesTheHeaderRowAlone)
{
    const std::string file = path("empty.xlsx");
    // With a count of 0 there is no sample to read, so null arrays are allowed.
    fm::WriteSeriesWorkbook(file, 0, nullptr, nullptr);
    const auto book = ReadBack(QString::fromStdString(file));
    ExpectSeriesRows(book, 0, nullptr, nullptr);
}

TEST_F(Workbook, TestExampleGivesRows2To601WithTheRecordsDoubles)
{
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    const std::string file = path("test.xlsx");
    fm::WriteSeriesWorkbook(file, 600, TimeSeries(record->data), MassSeries(record->data));
    ExpectSeriesRows(ReadBack(QString::fromStdString(file)), 600, TimeSeries(record->data),
                     MassSeries(record->data));
}

TEST_F(Workbook, NumbersThatNeedSeventeenDigitsOrAnExponentReadBackExactly)
{
    // 0.1 + 0.2 is 0.30000000000000004 and nextafter(1, 2) is 1.0000000000000002: with fewer than
    // 17 digits they would read back as other doubles. 5e-324 is the smallest positive double and
    // max() the largest. The times are not in ascending order, and the writer has to take them as
    // they are.
    const std::vector<double> time{0.1 + 0.2, -0.0, 1e300, 5e-324, 123456789012345678.0, -2.5};
    const std::vector<double> mass{1.0 / 3, -1e-300, std::numeric_limits<double>::max(), 0.0,
                                   std::nextafter(1.0, 2.0), 600.0};
    const std::string file = path("hard.xlsx");
    fm::WriteSeriesWorkbook(file, int32_t(time.size()), time.data(), mass.data());
    ExpectSeriesRows(ReadBack(QString::fromStdString(file)), int(time.size()), time.data(), mass.data());
}

TEST_F(Workbook, EachRowIsReadWhenItIsWrittenAndEventsRunAfterEveryRow)
{
    std::vector<double> time{1, 2, 3}, mass{10, 20, 30};
    std::vector<int32_t> reads;
    int afterRows = 0;
    const std::string file = path("live.xlsx");
    fm::WriteSeriesWorkbook(
        file, 3,
        [&](int32_t i) {
            // The writer numbers samples from 1, hence the i - 1 for the vectors.
            reads.push_back(i);
            return fm::WorkbookRow{time[i - 1], mass[i - 1]};
        },
        [&] {
            ++afterRows;
            mass[2] += 1;  // a tick between rows changes a sample not yet written
        });
    EXPECT_EQ(reads, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(afterRows, 3);
    // The third mass starts at 30 and grows by 1 after each row. Two rows are finished before it
    // is read, so the file holds 32; the third increase comes too late. A writer that collected
    // the rows in advance would give 30.
    const double expectedMass[] = {10, 20, 32};
    ExpectSeriesRows(ReadBack(QString::fromStdString(file)), 3, time.data(), expectedMass);
}

TEST_F(Workbook, ValueACellCannotHoldEndsTheExportAndLeavesNoFile)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // The first sample is good, so the failure comes at the second one, with a row already
        // accepted.
        const std::vector<double> time{1, 2}, mass{0.5, bad};
        const std::string file = path("bad.xlsx");
        try {
            fm::WriteSeriesWorkbook(file, 2, time.data(), mass.data());
            ADD_FAILURE() << "wrote " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Измерение № 2"), std::string::npos) << e.what();  // the sample
        }
        // Stands after the try block so that it runs whether or not the writer threw. It also
        // means the infinity case starts with no file left over from the NaN case under the same
        // name.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    }
}

TEST_F(Workbook, UnwritableFolderIsAnError)
{
    // A folder below a plain file cannot exist, whoever runs the test.
    const std::string blocker = path("plain-file");
    QFile f(QString::fromStdString(blocker));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // With a count of 1 the address of a single double serves as the array.
    const double t = 1, m = 2;
    try {
        fm::WriteSeriesWorkbook(blocker + "/sub/book.xlsx", 1, &t, &m);
        ADD_FAILURE() << "wrote below a plain file";
    } catch (const std::runtime_error& e) {
        // The message must hold the full path, so that the user can see which file was meant.
        EXPECT_NE(std::string(e.what()).find(blocker + "/sub/book.xlsx"), std::string::npos) << e.what();
    }
}

}  // namespace
