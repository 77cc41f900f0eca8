// SPDX-License-Identifier: GPL-3.0-or-later
// The protected folder: an existing file in it is refused by WriteFileWhole, and so by every writer of the
// system, however the path spells the folder; new files and other folders are written as usual.
#include "analysis/ReportFile.h"
#include "chart/Canvas.h"
#include "chart/PictureFiles.h"
#include "cli/TextFiles.h"
#include "files/ProtectedFolder.h"
#include "record/MeasureFiles.h"
#include "record/Workbook.h"
#include "support/FailingDisk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace fm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// A scratch folder holding the protected folder "archive" with one file, "run.dat", and an ordinary folder.
class ProtectedFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.path().empty());
        ASSERT_EQ(::mkdir(archive().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((m_root / "other").c_str(), 0755), 0);
        WriteBytes(archive() + "/run.dat", "series");
        SetProtectedFolder(archive());
    }
    void TearDown() override { SetProtectedFolder({}); }

    std::string archive() const { return m_root / "archive"; }

    test::ScratchFolder m_root;
};

TEST_F(ProtectedFolder, AnExistingFileIsRefusedUnderEverySpelling)
{
    ASSERT_EQ(::symlink(archive().c_str(), (m_root / "linked").c_str()), 0);
    ASSERT_EQ(::symlink((archive() + "/run.dat").c_str(), (m_root / "other/alias.dat").c_str()), 0);
    ASSERT_EQ(::link((archive() + "/run.dat").c_str(), (m_root / "other/hard.txt").c_str()), 0);
    const std::string spellings[] = {
        archive() + "/run.dat",
        m_root / "other/../archive/run.dat",
        m_root / "linked/run.dat",
        m_root / "other/alias.dat",  // a link elsewhere naming the archived file
        m_root / "other/hard.txt",   // a hard link elsewhere: the archived file itself under another name
    };
    for (const std::string& path : spellings) {
        SCOPED_TRACE(path);
        try {
            WriteFileWhole(path, "replaced");
            ADD_FAILURE() << "written";
        } catch (const ProtectedFileError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("архива"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadBytes(archive() + "/run.dat"), "series");
    }
    EXPECT_EQ(test::ListFolder(archive()), std::vector<std::string>{"run.dat"}) << "no temporary file left";
    EXPECT_EQ(test::ListFolder(m_root / "other"), (std::vector<std::string>{"alias.dat", "hard.txt"}));
}

TEST_F(ProtectedFolder, NewFilesAndOtherFoldersAreWrittenAsUsual)
{
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"a new file in the folder", archive() + "/new.dat"},
        {"an existing file elsewhere", m_root / "other/run.dat"},
        {"a file in a subfolder", archive() + "/sub/run.dat"},
        {"a hard link elsewhere to a file of a subfolder", m_root / "other/sub.txt"},
        {"a file elsewhere with two names of its own", m_root / "other/twice.txt"},
    };
    ASSERT_EQ(::mkdir((archive() + "/sub").c_str(), 0755), 0);
    WriteBytes(m_root / "other/run.dat", "old");
    WriteBytes(archive() + "/sub/run.dat", "old");
    ASSERT_EQ(::link((archive() + "/sub/run.dat").c_str(), (m_root / "other/sub.txt").c_str()), 0);
    WriteBytes(m_root / "other/twice.txt", "old");
    ASSERT_EQ(::link((m_root / "other/twice.txt").c_str(), (m_root / "other/second.txt").c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(WriteFileWhole(c.path, "written"));
        EXPECT_EQ(ReadBytes(c.path), "written");
    }
}

// The archive folder is created with the first series, after the program set the rule at start.
TEST_F(ProtectedFolder, AFolderThatAppearsLaterIsProtectedFromThen)
{
    const std::string later = m_root / "later";
    SetProtectedFolder(later);
    ASSERT_EQ(::mkdir(later.c_str(), 0755), 0);
    WriteBytes(later + "/run.dat", "series");
    EXPECT_THROW(WriteFileWhole(later + "/run.dat", "replaced"), ProtectedFileError);
    EXPECT_EQ(ReadBytes(later + "/run.dat"), "series");
    // The folder before is free again.
    EXPECT_NO_THROW(WriteFileWhole(archive() + "/run.dat", "replaced"));
}

// Every writer, by the archived file's own name and, as an ordinary user, through a hard link to it in a
// folder that refuses new files: there the rewrite in place would write the archived file itself.
TEST_F(ProtectedFolder, EveryWriterRefusesAnArchivedFile)
{
    const bool root = ::geteuid() == 0;
    const std::string readOnly = m_root / "read-only";
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0755), 0);
    ASSERT_EQ(::link((archive() + "/run.dat").c_str(), (readOnly + "/h.txt").c_str()), 0);
    ::chmod(m_root.path().c_str(), 0755);
    if (root) {
        for (const std::string& path : {m_root.path(), archive(), archive() + "/run.dat", readOnly})
            test::Chown(path, test::NobodyId);
    }
    ::chmod(readOnly.c_str(), 0555);
    test::ChildLimits ordinaryUser;
    if (root)
        ordinaryUser.user = test::NobodyId;

    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    const TMeasureData& d = record->data;
    const struct {
        const char* name;
        std::string path;
        bool asOrdinaryUser;
    } targets[] = {
        {"the archived file", archive() + "/run.dat", false},
        {"a hard link in a read-only folder", readOnly + "/h.txt", true},
    };
    for (const auto& t : targets) {
        const QString target = QFile::decodeName(QByteArray::fromStdString(t.path));
        const std::pair<const char*, std::function<void()>> writers[] = {
            {"measurement file", [&] { SaveMeasureFile(target, d); }},
            {"text export", [&] { SaveTextExport(target, d, ','); }},
            {"report", [&] { SaveReportLines({"d50"}, target); }},
            {"picture", [&] { SavePictureAsBmp(NewPicture(60, 35), target); }},
            {"CSV table", [&] { cli::WriteCsv(t.path, {{"N"}}, '.'); }},
            {"workbook", [&] { WriteSeriesWorkbook(t.path, d.Count, TimeSeries(d), MassSeries(d)); }},
        };
        for (const auto& [name, write] : writers) {
            SCOPED_TRACE(std::string(t.name) + ", " + name);
            if (t.asOrdinaryUser) {
                const test::ChildResult r = test::RunInChild(write, ordinaryUser);
                ASSERT_TRUE(r.threw) << (r.finished ? "written" : r.message);
                EXPECT_NE(r.message.find("архива"), std::string::npos) << r.message;
            } else {
                EXPECT_THROW(write(), FileWriteError);
            }
            EXPECT_EQ(ReadBytes(archive() + "/run.dat"), "series");
        }
    }
    EXPECT_EQ(test::ListFolder(readOnly), std::vector<std::string>{"h.txt"});
}

}  // namespace
}  // namespace fm
