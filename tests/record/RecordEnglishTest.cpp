// SPDX-License-Identifier: GPL-3.0-or-later
// The record under English: every message about a file, a cut or a weight is English, while the files
// themselves (the measurement file, its text export, the workbook) are the same bytes in every language.
#include "support/FailingDisk.h"

#include "files/SafeWrite.h"
#include "numeric/Checked.h"
#include "prompts/Language.h"
#include "record/IntervalCut.h"
#include "record/MeasureData.h"
#include "record/MeasureFiles.h"
#include "record/MeasureJournal.h"
#include "record/SmoothingWeight.h"
#include "record/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace {

// Provokes refusals and write failures in the record code and compares the text of each with its
// exact English wording, then checks that the bytes of a measurement file, a text export and a
// workbook do not depend on the language. The language belongs to the application, so the fixture
// installs English before a test and Russian after it. The tests share one record: series()
// refills it, a lambda may spoil it, and thrownBy() turns the exception that follows into text.
// The archive and the child process report failures by other ways than a caught exception.
class RecordInEnglish : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        fm::InstallLanguage(*QCoreApplication::instance(), fm::Language::English);
    }
    // The application object outlives the test, so a language left installed would carry over into
    // the next one. Tests in this folder that expect Russian wording rely on this switch back.
    void TearDown() override { fm::InstallLanguage(*QCoreApplication::instance(), fm::Language::Russian); }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // A three-sample series with the default parameters.
    TMeasureData& series()
    {
        // The reference returned is to the fixture's single record, so a later call also changes
        // what an earlier caller holds. Only the first three samples are rewritten: times 10, 20,
        // 30 and masses 0.125, 0.25, 0.375. A test that spoils a sample beyond these would hand
        // the damage on to the next call.
        TMeasureData& d = m_record->data;
        SetDefaultParameters(d);
        d.Count = 3;
        for (int i = 0; i < 3; ++i) {
            d.Time[i] = 10.0 * (i + 1);
            d.Mass[i] = 0.125 * (i + 1);
        }
        return d;
    }
    // The spoiling runs after the refill, so a file differs from a good series just in what the
    // lambda changed. The file is closed when the function returns, which puts all its bytes in
    // place before a test opens it. A failed ASSERT leaves this helper only, and the calling test
    // goes on.
    void writeSeries(const char* name, const std::function<void(TMeasureData&)>& spoil)
    {
        TMeasureData& d = series();
        spoil(d);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = fm::MeasureFileBytes(d);
        file.write(bytes.data(), qint64(bytes.size()));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MeasureRecord> m_record = std::make_unique<MeasureRecord>();
};

// A call that throws nothing gives a fixed text, so it shows up as an ordinary mismatch with the
// expected message. An exception not derived from std::exception passes through.
std::string thrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return fm::UserText(error);
    }
    return "nothing thrown";
}

TEST_F(RecordInEnglish, ARefusedMeasurementFileIsToldInEnglish)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    writeSeries("count.dat", [](TMeasureData& d) { d.Count = -1; });
    writeSeries("nan.dat", [nan](TMeasureData& d) { d.Mass[1] = nan; });
    writeSeries("inf.dat", [inf](TMeasureData& d) { d.Time[2] = inf; });
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.dat")));
    struct Case {
        const char* file;
        QString message;
    };
    // Messages count samples from 1 while the arrays count from 0: the NaN in Mass[1] is told as
    // sample 2, the infinity in Time[2] as sample 3. A file that cannot be opened is named with
    // its full path, a file refused for its content with its bare name.
    const Case cases[] = {
        {"missing.dat", QStringLiteral("Cannot open file \"%1\": file not found").arg(path("missing.dat"))},
        {"folder.dat", QStringLiteral("Cannot open file \"%1\": it is a folder, not a file").arg(path("folder.dat"))},
        {"count.dat", QStringLiteral("File \"count.dat\" is not a measurement file: the number of samples -1 is "
                                     "outside 0 to 10000. The data are unchanged.")},
        {"nan.dat", QStringLiteral("File \"nan.dat\" not opened: in sample 2 the mass is not a number (NaN). Such a "
                                   "series cannot be shown or calculated. The data are unchanged.")},
        {"inf.dat", QStringLiteral("File \"inf.dat\" not opened: in sample 3 the time is infinite. Such a series "
                                   "cannot be shown or calculated. The data are unchanged.")},
    };
    auto target = std::make_unique<MeasureRecord>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(QString::fromStdString(thrownBy([&] { fm::OpenMeasureFile(path(c.file), target->data); })),
                  c.message);
    }
    // The series itself is good here, so the extension is the one reason for refusal.
    EXPECT_EQ(thrownBy([&] { fm::SaveByExtension(path("series.csv"), series(), '.'); }),
              "File \"series.csv\" not saved: two kinds of file are saved, the measurement file (.dat) and the text "
              "file (.txt). Choose a name with one of these extensions.");
}

// A file-size limit in a child process makes the write fail for real (EFBIG), root or not.
TEST_F(RecordInEnglish, AFailedWriteIsToldInEnglish)
{
    const QString target = path("series.dat");
    // The limit must stay below the size of a measurement file, or the save would succeed. It
    // binds the child alone, so the test process can still write its own files.
    const fm::test::ChildLimits limits{.fileSizeLimit = 1000, .user = std::nullopt};
    const fm::test::ChildResult r = fm::test::RunInChild([&] { fm::SaveMeasureFile(target, series()); }, limits);
    // Checked first because the message is the text of the exception only when the child threw;
    // otherwise it tells how the child itself failed.
    ASSERT_TRUE(r.threw);
    EXPECT_EQ(r.message, "Could not write file \"" + target.toStdString() +
                             "\": the file is too large (the file size limit is exceeded).");
}

TEST_F(RecordInEnglish, TheArchiveSaysInEnglishWhyASeriesIsNotSaved)
{
    const QString folder = path("series");
    QFile blocker(folder);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fm::MeasureJournal journal(folder);
    journal.begin(series(), QStringLiteral("run"));
    // The archive does not throw on a failed write but keeps the reason for failure(). The flush
    // comes before the question, so that the attempt has been made by then.
    journal.flush();
    EXPECT_EQ(journal.failure().value_or(QString()),
              QStringLiteral("The series is not being saved on disk: the folder does not exist, cannot create folder "
                             "%1. Polling the balance goes on.")
                  .arg(QDir::toNativeSeparators(folder)));
}

TEST_F(RecordInEnglish, CutWeightWorkbookAndArithmeticFaultsAreToldInEnglish)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(TMeasureData&)> call;
        std::string message;
    };
    // Each lambda does both the spoiling and the call, and touches nothing beyond the first three
    // samples, which series() restores. The count 10001 is the first one above the range. The time
    // of minus infinity is reported simply as infinite, without its sign. The quotient is cast to
    // void because only the exception matters.
    const Case cases[] = {
        {"weight not a number", [](TMeasureData&) { fm::ParseSmoothingWeight("ten"); },
         "\"ten\" is not a whole number. The smoothing weight R must be a whole number, for example 10."},
        {"negative weight", [](TMeasureData&) { fm::ParseSmoothingWeight("-3"); },
         "The smoothing weight R cannot be negative (-3)."},
        {"count out of range", [](TMeasureData& d) { d.Count = 10001; fm::CheckedCount(d); },
         "Wrong number of samples in the record: 10001. It must be from 0 to 10000."},
        {"cut over a NaN time", [nan](TMeasureData& d) { d.Time[1] = nan; fm::CutInterval(d, 0, 1); },
         "Cannot select the interval: the time of sample 2 is not a number. The data are unchanged."},
        {"cut over an infinite time", [inf](TMeasureData& d) { d.Time[2] = -inf; fm::CutInterval(d, 0, 1); },
         "Cannot select the interval: the time of sample 3 is infinite. The data are unchanged."},
        {"workbook of a negative count", [](TMeasureData& d) { fm::SeriesWorkbookBytes(-1, d.Time, d.Mass); },
         "The number of samples cannot be negative."},
        {"workbook of an infinite mass",
         [inf](TMeasureData& d) { d.Mass[1] = inf; fm::SeriesWorkbookBytes(3, d.Time, d.Mass); },
         "Sample no. 2: the value is not a finite number; it cannot be written into the table."},
        {"arithmetic fault", [](TMeasureData&) { (void)(fm::Real(1.0) / fm::Real(0.0)); }, "Division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // series() is called anew for each case, since the one before may have left a count of
        // 10001 or a NaN time behind. Without the refill a case could fail for its predecessor's
        // reason.
        EXPECT_EQ(thrownBy([&] { c.call(series()); }), c.message);
    }
}

// Zip entries carry the time they were written (two-second steps): both copies get the same, so that only
// the content is compared, whenever the test runs.
std::string withoutEntryTimes(std::string zip)
{
    const std::string local("PK\x03\x04", 4);
    const std::string central("PK\x01\x02", 4);
    // In the ZIP format the two-byte time lies 10 bytes into a local file header and 12 bytes into
    // a central directory header, which has one more two-byte field before it. A local header at 0
    // thus gets bytes 10 and 11 zeroed. The size check skips a match too near the end, where
    // replace() could throw or lengthen the string.
    for (auto [signature, timeAt] : {std::pair{local, 10}, std::pair{central, 12}})
        for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1))
            if (at + timeAt + 2 <= zip.size())
                zip.replace(at + timeAt, 2, 2, '\0');
    return zip;
}

TEST_F(RecordInEnglish, FilesAreTheSameBytesAsUnderRussian)
{
    FillTestExample(series());
    const TMeasureData& d = m_record->data;
    // The lambda builds all three contents anew at each call, under the language installed at that
    // moment. It must therefore run once on each side of the switch, over a record that does not
    // change between.
    const auto files = [&] {
        return std::array{fm::MeasureFileBytes(d), fm::TextExportBytes(d, ','),
                          withoutEntryTimes(fm::SeriesWorkbookBytes(d.Count, d.Time, d.Mass))};
    };
    const auto english = files();
    fm::InstallLanguage(*QCoreApplication::instance(), fm::Language::Russian);
    const auto russian = files();
    const char* names[] = {"measurement file", "text export", "workbook"};
    // Comparing inside EXPECT_TRUE keeps a failure down to the name of the content; EXPECT_EQ
    // would print both binary strings.
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_TRUE(english[i] == russian[i]) << names[i];
}

}  // namespace
