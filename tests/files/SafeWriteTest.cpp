// SPDX-License-Identifier: GPL-3.0-or-later
// WriteFileWhole against real failures, each checking the old bytes, the folder and the message; then what
// a successful save keeps of the old file (permission bits, the link that named it) and the special files
// it must write directly.
#include "files/SafeWrite.h"
#include "support/FailingDisk.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fm {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

const std::string NewBytes = std::string(20000, 'n') + "end";

TEST(WriteFileWhole, KeepsTheOldFileOnEveryFailure)
{
    for (const test::TroubleCase& c : test::TroubleCases()) {
        const test::TroubleOutcome o =
            test::RunTrouble(c.trouble, "r.txt", [](const std::string& target) { WriteFileWhole(target, NewBytes); });
        if (o.skipped)
            continue;
        test::ExpectTroubleHandled(c, o, "r.txt");
        if (*c.reason == '\0') {
            EXPECT_EQ(o.after, NewBytes) << c.name;
        }
    }
}

TEST(WriteFileWhole, FullDiskNeedsRoot)
{
    test::SmallTmpfs tmpfs(64 * 1024);
    if (!tmpfs.available())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // A file that fits is written even on a nearly full file system; the next one is refused.
    WriteBytes(tmpfs.path() + "/old", "old");
    WriteFileWhole(tmpfs.path() + "/small", "fits");
    EXPECT_EQ(ReadBytes(tmpfs.path() + "/small"), "fits");
    EXPECT_THROW(WriteFileWhole(tmpfs.path() + "/old", std::string(128 * 1024, 'x')), FileWriteError);
    EXPECT_EQ(ReadBytes(tmpfs.path() + "/old"), "old");
}

TEST(WriteFileWhole, ReplacesTheContentsAndKeepsThePermissionBits)
{
    ScratchFolder folder;
    const std::string target = folder / "report.txt";
    WriteBytes(target, "a much longer old text than the new one");
    ::chmod(target.c_str(), 0640);
    WriteFileWhole(target, "new");
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test::ListFolder(folder.path()), std::vector<std::string>{"report.txt"});
}

TEST(WriteFileWhole, NewFileTakesTheUmask)
{
    ScratchFolder folder;
    const test::ChildResult r = test::RunInChild([&] {
        ::umask(027);
        WriteFileWhole(folder / "new.dat", "");
    });
    ASSERT_TRUE(r.finished) << r.message;
    struct stat st {};
    ASSERT_EQ(::stat((folder / "new.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_size, 0);
}

TEST(WriteFileWhole, FollowsASymbolicLinkAndKeepsIt)
{
    ScratchFolder folder;
    ::mkdir((folder / "real").c_str(), 0755);
    WriteBytes(folder / "real/data.dat", "old");
    ASSERT_EQ(::symlink("real/data.dat", (folder / "link.dat").c_str()), 0);
    WriteFileWhole(folder / "link.dat", "new");
    struct stat st {};
    ASSERT_EQ(::lstat((folder / "link.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(folder / "real/data.dat"), "new");
    EXPECT_EQ(test::ListFolder(folder / "real"), std::vector<std::string>{"data.dat"});
}

// Renaming a new file over /dev/null (which root may do) would replace the device node; such files are
// written directly, and a FIFO without a reader is an error rather than a hang.
TEST(WriteFileWhole, WritesSpecialFilesDirectly)
{
    WriteFileWhole("/dev/null", "discarded");
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    const test::ChildResult full = test::RunInChild([] { WriteFileWhole("/dev/full", "x"); });
    EXPECT_TRUE(full.threw);
    EXPECT_NE(full.message.find("на диске нет свободного места"), std::string::npos) << full.message;

    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    try {
        WriteFileWhole(folder / "pipe", "x");
        ADD_FAILURE() << "a FIFO without a reader was written";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.error(), ENXIO);
    }
}

TEST(DescribeFileError, NamesEveryReasonInPlainWords)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "на диске нет свободного места"},
        {EDQUOT, "на диске нет свободного места"},
        {EACCES, "нет прав на запись"},
        {EPERM, "нет прав на запись"},
        {EROFS, "файловая система доступна только для чтения"},
        {ENOENT, "папка не существует"},
        {ENOTDIR, "папка не существует"},
        {EFBIG, "файл слишком большой"},
    };
    for (const auto& c : cases)
        EXPECT_NE(DescribeFileError(c.error).find(c.text), std::string::npos) << c.error;
    EXPECT_EQ(DescribeFileError(987654), "ошибка 987654");
    EXPECT_FALSE(DescribeFileError(EBUSY).empty());

    const FileWriteError e("/data/r.txt", ENOSPC);
    EXPECT_STREQ(e.what(), "Не удалось записать файл \"/data/r.txt\": на диске нет свободного места.");
    EXPECT_EQ(e.path(), "/data/r.txt");
    EXPECT_EQ(e.error(), ENOSPC);
}

}  // namespace
}  // namespace fm
