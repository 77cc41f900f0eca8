// SPDX-License-Identifier: GPL-3.0-or-later
// WriteFileWhole against real failures, each checking the old bytes, the folder and the message; then what
// a successful save keeps of the old file (permission bits, the link that named it) and the special files
// it must write directly.
#include "files/SafeWrite.h"
#include "files/WriteTermination.h"
#include "support/FailingDisk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fm {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

const std::string NewBytes = std::string(20000, 'n') + "end";

TEST(WriteFileWhole, KeepsTheOldFileOnEveryFailure)
{
    test::RowsNotRun notRun;
    for (const test::TroubleCase& c : test::TroubleCases()) {
        const test::TroubleOutcome o =
            test::RunTrouble(c.trouble, "r.txt", [](const std::string& target) { WriteFileWhole(target, NewBytes); });
        if (o.skipped) {
            notRun.add(c.name, "mounting a tmpfs needs root");
            continue;
        }
        test::ExpectTroubleHandled(c, o, "r.txt");
        if (*c.reason == '\0') {
            EXPECT_EQ(o.after, NewBytes) << c.name;
        }
    }
    notRun.report();
}

// In place, nothing reserves room by growing a temporary file: the new length is reserved before the
// first old byte is overwritten.
TEST(WriteFileWhole, InPlaceOnAFullDiskKeepsTheOldFile)
{
    const test::TroubleCase c{"read-only folder on a full disk", test::Trouble::ReadOnlyFolderFullDisk,
                              "на диске нет свободного места"};
    const test::TroubleOutcome o =
        test::RunTrouble(c.trouble, "r.txt", [](const std::string& target) { WriteFileWhole(target, NewBytes); });
    if (o.skipped)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    test::ExpectTroubleHandled(c, o, "r.txt");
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

// fs.protected_symlinks set for the life of the object and put back afterwards; available() is false where
// the setting cannot be changed (not root, a read-only /proc/sys).
class ProtectedSymlinks {
public:
    explicit ProtectedSymlinks(bool on)
    {
        m_old = ReadBytes(Setting);
        if (m_old.empty())
            return;
        m_set = write(on ? "1" : "0") && ReadBytes(Setting) == (on ? "1\n" : "0\n");
    }
    ~ProtectedSymlinks()
    {
        if (!m_old.empty())
            write(m_old);
    }
    ProtectedSymlinks(const ProtectedSymlinks&) = delete;
    ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

    bool available() const { return m_set; }

private:
    static constexpr const char* Setting = "/proc/sys/fs/protected_symlinks";
    static bool write(const std::string& value)
    {
        const int fd = ::open(Setting, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool done = ::write(fd, value.data(), value.size()) == ssize_t(value.size());
        ::close(fd);
        return done;
    }
    std::string m_old;
    bool m_set = false;
};

enum class User { Root, Other };
enum class Protection { On, Off, Either };

// A write through a name in a shared folder goes where the kernel's own open would go, and nowhere the
// same user could not open for writing; a planted link is refused exactly when the kernel refuses it.
TEST(WriteFileWhole, FollowsLinksOnlyWhereTheKernelWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    const uid_t other = test::NobodyId;
    const struct {
        const char* name;
        const char* folder;   // where the name is: "sticky" (1777), "open" (0777, not sticky)
        std::optional<User> linkOwner;  // who planted a link there; none: the name is the file itself
        bool dangling;        // the link names a file that does not exist yet
        User fileOwner;       // of the file the name leads to, in a folder only that user may write
        mode_t fileMode;
        User writer;
        Protection protection;
        bool written;
    } cases[] = {
        {"another user's link, protection on", "sticky", User::Other, false, User::Root, 0644, User::Root,
         Protection::On, false},
        {"another user's link, protection off", "sticky", User::Other, false, User::Root, 0644, User::Root,
         Protection::Off, true},
        {"another user's dangling link, protection on", "sticky", User::Other, true, User::Root, 0644, User::Root,
         Protection::On, false},
        {"another user's dangling link, protection off", "sticky", User::Other, true, User::Root, 0644,
         User::Root, Protection::Off, true},
        {"own link", "sticky", User::Root, false, User::Root, 0644, User::Root, Protection::On, true},
        {"own link of the second user", "sticky", User::Other, false, User::Other, 0644, User::Other,
         Protection::On, true},
        {"link of the folder's owner", "sticky", User::Root, false, User::Root, 0666, User::Other, Protection::On,
         true},
        {"a file the writer may not write, in a folder it may", "open", std::nullopt, false, User::Root, 0644,
         User::Other, Protection::Either, false},
        // The sticky folder keeps the file from being replaced by a rename: it is written in place.
        {"another user's writable file in a sticky folder", "sticky", std::nullopt, false, User::Root, 0666,
         User::Other, Protection::Either, true},
    };
    test::RowsNotRun notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ProtectedSymlinks> setting;
        if (c.protection != Protection::Either) {
            setting.emplace(c.protection == Protection::On);
            if (!setting->available()) {
                notRun.add(c.name, "fs.protected_symlinks cannot be changed here");
                continue;
            }
        }
        auto idOf = [&](User u) { return u == User::Root ? uid_t(0) : other; };
        ScratchFolder scratch;
        ::chmod(scratch.path().c_str(), 0755);
        const std::string shared = scratch / c.folder;
        ::mkdir(shared.c_str(), 0777);
        ::chmod(shared.c_str(), std::string(c.folder) == "sticky" ? 01777 : 0777);
        const std::string home = scratch / "home";
        ::mkdir(home.c_str(), 0755);
        test::Chown(home, idOf(c.fileOwner));
        // Named directly, the file is in the shared folder; through a link, in a folder of its owner.
        const std::string fileFolder = c.linkOwner ? home : shared;
        const std::string file = fileFolder + (c.dangling ? "/new.txt" : "/v.txt");
        if (!c.dangling) {
            WriteBytes(file, "old");
            test::Chown(file, idOf(c.fileOwner));
            ::chmod(file.c_str(), c.fileMode);
        }
        const std::string name = c.linkOwner ? shared + "/report.txt" : file;
        if (c.linkOwner) {
            const test::ChildResult planted = test::RunInChild(
                [&] {
                    if (::symlink(file.c_str(), name.c_str()) != 0)
                        throw std::runtime_error("symlink failed");
                },
                {std::nullopt, idOf(*c.linkOwner)});
            ASSERT_TRUE(planted.finished) << planted.message;
        }
        const test::ChildResult r = test::RunInChild([&] { WriteFileWhole(name, NewBytes); },
                                                     {std::nullopt, c.writer == User::Other
                                                                        ? std::optional<uid_t>(other)
                                                                        : std::nullopt});
        if (c.written) {
            EXPECT_TRUE(r.finished) << r.message;
            EXPECT_EQ(ReadBytes(file), NewBytes);
        } else {
            EXPECT_TRUE(r.threw) << "written: " << r.message;
            EXPECT_EQ(r.message, "Не удалось записать файл \"" + name + "\": нет прав на запись.");
            EXPECT_EQ(ReadBytes(file), c.dangling ? "" : "old");
            EXPECT_EQ(::access(file.c_str(), F_OK) == 0, !c.dangling) << "the link's target was created";
        }
        struct stat st {};
        if (c.linkOwner) {
            EXPECT_TRUE(::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link itself was replaced";
            EXPECT_EQ(test::ListFolder(shared), std::vector<std::string>{"report.txt"});
        }
        if (!c.dangling && ::stat(file.c_str(), &st) == 0)
            EXPECT_EQ(st.st_uid, idOf(c.fileOwner)) << "the file changed hands";
        EXPECT_EQ(test::ListFolder(fileFolder), std::vector<std::string>(c.written || !c.dangling ? 1 : 0,
                                                                         c.dangling ? "new.txt" : "v.txt"))
            << "a temporary file was left";
    }
    notRun.report();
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

// Folder syncs left to the end: files are written whole and renamed as always; the deferral belongs to the
// thread that asked for it, nests, and ends with its object.
TEST(FolderSyncsAtEnd, BelongsToItsThreadAndNests)
{
    ScratchFolder folder;
    EXPECT_EQ(FolderSyncsAtEnd::current(), nullptr);
    {
        FolderSyncsAtEnd outer;
        EXPECT_EQ(FolderSyncsAtEnd::current(), &outer);
        {
            FolderSyncsAtEnd inner;
            EXPECT_EQ(FolderSyncsAtEnd::current(), &inner);
            WriteBytes(folder / "old.txt", "old");
            WriteFileWhole(folder / "old.txt", NewBytes);
            WriteFileWhole(folder / "new.txt", "new");
        }
        EXPECT_EQ(FolderSyncsAtEnd::current(), &outer);
        std::thread([] { EXPECT_EQ(FolderSyncsAtEnd::current(), nullptr); }).join();
    }
    EXPECT_EQ(FolderSyncsAtEnd::current(), nullptr);
    EXPECT_EQ(ReadBytes(folder / "old.txt"), NewBytes);
    EXPECT_EQ(ReadBytes(folder / "new.txt"), "new");
    EXPECT_EQ(test::ListFolder(folder.path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

// A child process whose three threads write their own files, w0, w1 and w2 in `folder`, through
// WriteFileWhole over and over, each time the whole file in one letter, the next letter each time; with the
// termination handlers of fallmass-analyze. Its main thread keeps the signals blocked, so one of the writing
// threads takes each: often not the one that is creating a temporary file at that moment. One byte on
// `ready` once each thread has written its file once, so all three files exist from then on. With `user`,
// the child runs as that user.
pid_t startThreeWriters(const std::string& folder, int ready, std::size_t size, std::optional<uid_t> user)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0))
        ::_exit(91);
    // A test started in the background of a shell inherits SIGINT ignored, which the handlers would keep.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    EndOnTerminationSignals();
    std::atomic<int> written{0};  // threads that have written their file once
    for (int i = 0; i < 3; ++i) {
        std::thread([&written, folder, i, size] {
            for (int n = 0;; ++n) {
                try {
                    WriteFileWhole(folder + "/w" + std::to_string(i), std::string(size, char('a' + n % 26)));
                } catch (...) {
                    ::_exit(90);
                }
                if (n == 0)
                    written.fetch_add(1);
            }
        }).detach();
    }
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    while (written.load() < 3)
        ::usleep(100);
    [[maybe_unused]] const ssize_t n = ::write(ready, "r", 1);
    for (;;)
        ::pause();
}

// SIGTERM, SIGINT or SIGHUP at a random moment, on whatever thread takes it: every round ends by the signal
// with no temporary file left and every file whole (one letter throughout). Where the folder refuses new
// files, an ordinary user's writes are rewrites in place, which are let finish.
TEST(WriteTermination, NoTemporarySurvivesASignalOnAnyThread)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        bool inPlace;
    } cases[] = {
        {"new files renamed over the old ones", false},
        {"rewrites in place", true},
    };
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    const std::size_t size = 4096;
    std::mt19937 random(38);
    std::uniform_int_distribution<int> delay(0, 3000);  // microseconds after the writers are under way
    for (const auto& c : cases) {
        ScratchFolder scratch;
        const std::string folder = scratch / "out";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        std::optional<uid_t> user;
        if (c.inPlace) {
            for (const char* name : {"w0", "w1", "w2"})
                WriteBytes(folder + "/" + name, std::string(size, 'z'));
            if (root) {
                user = test::NobodyId;
                ::chmod(scratch.path().c_str(), 0755);
                for (const char* name : {"", "/w0", "/w1", "/w2"})
                    test::Chown(folder + name, test::NobodyId);
            }
            ::chmod(folder.c_str(), 0555);
        }
        for (int round = 0; round < 100; ++round) {
            const int signal = signals[round % 3];
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round) + ", signal " +
                         std::to_string(signal));
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t pid = startThreeWriters(folder, ready[1], size, user);
            ::close(ready[1]);
            char byte = 0;
            const bool started = ::read(ready[0], &byte, 1) == 1;
            ::close(ready[0]);
            if (started) {
                ::usleep(useconds_t(delay(random)));
                ::kill(pid, signal);
            }
            int status = 0;
            int waited = 0;
            while (::waitpid(pid, &status, WNOHANG) != pid) {
                if (++waited == 30000) {  // 30 s at least: the child hangs
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                    break;
                }
                ::usleep(1000);
            }
            ASSERT_TRUE(started) << "the writers did not start: status " << status;
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
            const std::vector<std::string> names = test::ListFolder(folder);
            ASSERT_EQ(names, (std::vector<std::string>{"w0", "w1", "w2"})) << "a temporary file was left behind";
            for (const std::string& name : names) {
                const std::string bytes = ReadBytes(folder + "/" + name);
                ASSERT_EQ(bytes.size(), size) << name;
                ASSERT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos) << name << " is not whole";
            }
        }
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
