// The on-disk copy kept while polling: always a consistent measurement file, and never an exception.
#include "workspace/MeasureJournal.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Each test changes a record in memory, hands it to a journal with begin() or sync(), calls
// flush() and reads the file back with the ordinary loader. Since whole records are compared or
// slots past Count looked at, the file has to match the memory beyond the samples in use as well.
class Journal : public testing::Test {
protected:
    void SetUp() override { FillTestExample(m_record->data); }

    TMeasureData& record() { return m_record->data; }
    // The reference holds only until the next call, which replaces m_loaded.
    TMeasureData& loaded(const QString& path)
    {
        // Callers flush the journal first: what is on disk is what a crash would leave.
        m_loaded = std::make_unique<MeasureRecord>();
        fm::LoadMeasureFile(path, m_loaded->data);
        return m_loaded->data;
    }
    // Count goes up first and is then the 1-based number of the new sample: the first one gets
    // time 1 in slot 0. The journal learns of it only at the next sync().
    void appendSample(double mass)
    {
        const int32_t k = ++record().Count;
        record().Time[k - 1] = k;
        record().Mass[k - 1] = mass;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MeasureRecord> m_record = std::make_unique<MeasureRecord>();
    std::unique_ptr<MeasureRecord> m_loaded;
};

TEST_F(Journal, KeepsAMeasurementFileThatFollowsEverySync)
{
    const QString path = m_dir.filePath("sub/folder/polling.dat");  // folders are created
    fm::MeasureJournal journal(path);
    // Only the count is reset; the arrays keep the test curve, and the file has to carry these
    // unused slots too.
    record().Count = 0;
    journal.begin(record());
    journal.flush();
    EXPECT_EQ(loaded(path).Count, 0);
    // 700 doubles are 5600 bytes per array, more than one block.
    for (int i = 1; i <= 700; ++i) {  // crosses several 4 KiB blocks of both arrays
        appendSample(0.25 * i);
        journal.sync(record());
    }
    journal.flush();
    const TMeasureData& back = loaded(path);
    EXPECT_EQ(std::memcmp(&back, &record(), sizeof back), 0);
    EXPECT_EQ(journal.takeFailure(), std::nullopt);
}

TEST_F(Journal, RecordReplacedWholesaleIsWrittenWhole)
{
    const QString path = m_dir.filePath("polling.dat");
    fm::MeasureJournal journal(path);
    record().Count = 0;
    journal.begin(record());
    appendSample(5);
    journal.sync(record());
    // Between two syncs the count jumps from 1 to 601 and Mass[0] is no longer 5. Writing just the
    // newest sample would leave the old first one in the file.
    FillTestExample(record());  // e.g. the test example loaded while polling runs
    appendSample(9);
    journal.sync(record());
    journal.flush();
    const TMeasureData& back = loaded(path);
    EXPECT_EQ(std::memcmp(&back, &record(), sizeof back), 0);
}

TEST_F(Journal, BeginStartsTheFileAnew)
{
    const QString path = m_dir.filePath("polling.dat");
    {
        // No flush here: the inner scope ends the first journal, and its file is then in place for
        // the second to replace.
        fm::MeasureJournal first(path);
        first.begin(record());
    }  // the destructor writes what was handed over
    fm::MeasureJournal second(path);
    record().Count = 0;
    record().Time[0] = 42;
    second.begin(record());
    second.flush();
    EXPECT_EQ(loaded(path).Count, 0);
    // Slot 0 lies past the count of 0 and is still taken from the new record, not left over from
    // the first file.
    EXPECT_EQ(loaded(path).Time[0], 42);
}

TEST_F(Journal, FailureIsReportedOnceInPlainWordsAndNeverThrows)
{
    QFile blocker(m_dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fm::MeasureJournal journal(m_dir.filePath("blocker/polling.dat"));  // a file where the folder should be
    EXPECT_NO_THROW(journal.begin(record()));
    // After a failed begin() a sync must still be accepted, since polling goes on.
    EXPECT_NO_THROW(journal.sync(record()));
    // The failure is known for certain only once the pending writing has been tried.
    journal.flush();
    const std::optional<QString> failure = journal.takeFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains("polling.dat")) << failure->toStdString();
    EXPECT_TRUE(failure->contains("продолжается")) << failure->toStdString();
    // The folder is still blocked, so this write fails again, but the operator is not told a
    // second time.
    EXPECT_NO_THROW(journal.sync(record()));
    journal.flush();
    EXPECT_EQ(journal.takeFailure(), std::nullopt) << "shown once";
}

TEST_F(Journal, CatchesUpOnceWritingWorksAgain)
{
    const QString folder = m_dir.filePath("later");
    fm::MeasureJournal journal(folder + "/polling.dat");
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    record().Count = 0;
    journal.begin(record());
    appendSample(1);
    journal.sync(record());
    journal.flush();
    EXPECT_TRUE(journal.takeFailure().has_value());
    // With the blocker gone the folder can be created. The next sync has to bring sample 1 as
    // well, which never reached the disk.
    ASSERT_TRUE(QFile::remove(folder));
    appendSample(2);
    journal.sync(record());
    journal.flush();
    const TMeasureData& back = loaded(folder + "/polling.dat");
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Mass[0], 1);
    EXPECT_EQ(back.Mass[1], 2);
}

}  // namespace
