// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of series: each series in a file of its own that never replaces another, always a consistent
// measurement file, and real write failures (no space, a file-size limit, no permission) told in plain words.
#include "record/MeasureJournal.h"
#include "support/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

class Journal : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        record().Count = 0;
        SetDefaultParameters(record());
    }

    TMeasureData& record() { return m_record->data; }
    TMeasureData& loaded(const QString& path)
    {
        // Callers flush the journal first: what is on disk is what a crash would leave.
        m_loaded = std::make_unique<MeasureRecord>();
        fm::LoadMeasureFile(path, m_loaded->data);
        return m_loaded->data;
    }
    void appendSample(double mass)
    {
        const int32_t k = ++record().Count;
        record().Time[k - 1] = k;
        record().Mass[k - 1] = mass;
    }
    QString folder() const { return m_dir.filePath("series"); }

    QTemporaryDir m_dir;
    std::unique_ptr<MeasureRecord> m_record = std::make_unique<MeasureRecord>();
    std::unique_ptr<MeasureRecord> m_loaded;
};

TEST_F(Journal, KeepsAMeasurementFileThatFollowsEverySync)
{
    fm::MeasureJournal journal(m_dir.filePath("sub/folder"));  // folders are created
    journal.begin(record(), "2026-12-17_14-03-22");
    journal.flush();
    const QString file = journal.file().value_or("");
    EXPECT_EQ(file, m_dir.filePath("sub/folder/2026-12-17_14-03-22.dat"));
    EXPECT_EQ(loaded(file).Count, 0);
    for (int i = 1; i <= 700; ++i) {  // crosses several 4 KiB blocks of both arrays
        appendSample(0.25 * i);
        journal.sync(record());
    }
    journal.flush();
    const TMeasureData& back = loaded(file);
    EXPECT_EQ(std::memcmp(&back, &record(), sizeof back), 0);
    EXPECT_EQ(journal.failure(), std::nullopt);
}

TEST_F(Journal, NothingIsWrittenBeforeTheFirstSeries)
{
    fm::MeasureJournal journal(folder());
    appendSample(1);
    journal.sync(record());
    journal.flush();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(journal.file(), std::nullopt);
}

// A new series never opens an existing name: not an earlier series, not a foreign file, not a symbolic link
// (which would lead the writes elsewhere). And a series begun right after a sync still gets that sync.
TEST_F(Journal, EverySeriesGetsANewFileAndKeepsItsLastSample)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile foreign(folder() + "/run.dat");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not ours");
    foreign.close();
    const QString target = m_dir.filePath("target");
    ASSERT_TRUE(QFile::link(target, folder() + "/run-2.dat"));

    fm::MeasureJournal journal(folder());
    journal.begin(record(), "run");
    appendSample(1);
    journal.sync(record());
    appendSample(2);
    journal.sync(record());
    record().Count = 0;
    journal.begin(record(), "run");  // no flush in between
    appendSample(7);
    journal.sync(record());
    journal.flush();

    EXPECT_EQ(journal.file(), folder() + "/run-4.dat");
    const TMeasureData& first = loaded(folder() + "/run-3.dat");
    EXPECT_EQ(first.Count, 2);
    EXPECT_EQ(first.Mass[1], 2);
    const TMeasureData& second = loaded(folder() + "/run-4.dat");
    EXPECT_EQ(second.Count, 1);
    EXPECT_EQ(second.Mass[0], 7);
    foreign.open(QIODevice::ReadOnly);
    EXPECT_EQ(foreign.readAll(), "not ours");
    EXPECT_FALSE(QFileInfo::exists(target)) << "the link was not followed";
}

TEST_F(Journal, CatchesUpOnceWritingWorksAgain)
{
    fm::MeasureJournal journal(folder());
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    journal.begin(record(), "run");
    appendSample(1);
    EXPECT_NO_THROW(journal.sync(record()));
    journal.flush();
    const std::optional<QString> failure = journal.failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "Серия не сохраняется на диске: папка не существует, не удается создать папку "
                            + QDir::toNativeSeparators(folder()) + ". Опрос весов продолжается.");
    ASSERT_TRUE(QFile::remove(folder()));
    appendSample(2);
    journal.sync(record());
    journal.flush();
    EXPECT_EQ(journal.failure(), std::nullopt);
    const TMeasureData& back = loaded(folder() + "/run.dat");
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Mass[0], 1);
    EXPECT_EQ(back.Mass[1], 2);
}

// One series of three samples into `folder`; what the journal then says about it.
std::string archiveThreeSamples(const QString& folder)
{
    auto series = std::make_unique<MeasureRecord>();
    fm::MeasureJournal journal(folder);
    journal.begin(series->data, "run");
    for (int k = 1; k <= 3; ++k) {
        series->data.Count = k;
        series->data.Mass[k - 1] = k;
        journal.sync(series->data);
    }
    journal.flush();
    return journal.failure().value_or("no failure").toStdString();
}

// What the journal says after archiving three samples into `folder` in a child process under `limits`
// (support/FailingDisk.h): the journal reports, it never throws.
std::string archiveThreeSamplesInChild(const QString& folder, const fm::test::ChildLimits& limits)
{
    const fm::test::ChildResult child =
        fm::test::RunInChild([&] { throw std::runtime_error(archiveThreeSamples(folder)); }, limits);
    return child.threw ? child.message : "child failed: " + child.message;
}

TEST_F(Journal, FileSizeLimitIsReportedAsSuchAndNeverKillsTheProgram)
{
    fm::test::ChildLimits limits;
    limits.fileSizeLimit = 100000;
    EXPECT_EQ(archiveThreeSamplesInChild(folder(), limits),
              "Серия не сохраняется на диске: файл слишком большой (превышен допустимый размер файла), "
              "не удается записать файл " + (folder() + "/run.dat").toStdString() + ". Опрос весов продолжается.");
}

TEST_F(Journal, MissingPermissionIsReportedAsSuch)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                            | QFile::ExeOther);
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    fm::test::ChildLimits limits;
    if (::geteuid() == 0)
        limits.user = fm::test::NobodyId;  // root may write anywhere
    EXPECT_EQ(archiveThreeSamplesInChild(folder(), limits),
              "Серия не сохраняется на диске: нет прав на запись, не удается создать файл "
                  + (folder() + "/run.dat").toStdString() + ". Опрос весов продолжается.");
}

TEST_F(Journal, FullDiskIsReportedAsSuch)
{
    fm::test::SmallTmpfs disk(64 * 1024);
    if (!disk.available())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString series = QFile::decodeName(QByteArray::fromStdString(disk.path())) + "/series";
    EXPECT_EQ(archiveThreeSamples(series),
              "Серия не сохраняется на диске: на диске нет свободного места, не удается записать файл "
                  + (series + "/run.dat").toStdString() + ". Опрос весов продолжается.");
}

}  // namespace
