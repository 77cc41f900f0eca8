// SPDX-License-Identifier: GPL-3.0-or-later
// Real write failures for the tests of every writer: a body run in a child process under a file-size limit
// (SIGXFSZ ignored, so writes fail with EFBIG as they would on a full disk) or as an unprivileged user, and
// a small tmpfs that fills up for real when the tests run as root. Plain POSIX, no Qt.
#pragma once

#include "support/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fm::test {

// How the child runs the body.
struct ChildLimits {
    std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE in bytes
    std::optional<uid_t> user;            // setgid/setuid to this id first (root only)
};

// What the body did: finished, or threw with this message.
struct ChildResult {
    bool finished = false;
    bool threw = false;
    std::string message;
};

// Runs body() in a forked child under the limits and reports how it ended.
inline ChildResult RunInChild(const std::function<void()>& body, const ChildLimits& limits = {})
{
    const ChildRun run = RunChild([&]() -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);
        if (limits.user && (::setgid(*limits.user) != 0 || ::setuid(*limits.user) != 0))
            return "setup failed: setuid";
        if (limits.fileSizeLimit) {
            const rlimit lim{*limits.fileSizeLimit, *limits.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
                return "setup failed: setrlimit";
        }
        try {
            body();
            return "F";
        } catch (const std::exception& e) {
            return std::string("T") + e.what();
        } catch (...) {
            return "Tunknown exception";
        }
    });
    const std::string& text = run.report;
    ChildResult r;
    if (!text.empty() && (text[0] == 'F' || text[0] == 'T')) {
        r.finished = text[0] == 'F';
        r.threw = text[0] == 'T';
        r.message = text.substr(1);
    } else {
        r.message = text.empty() ? "child died with status " + std::to_string(run.status) : text;
    }
    return r;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, sorted, without "." and "..": shows a temporary file left behind.
inline std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder under the test temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fm-test-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        if (!m_path.empty())
            std::system(("chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'").c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A tmpfs of `bytes` mounted on a fresh folder; only root can mount, so elsewhere available() is false and
// the caller skips. Unmounted at the end.
class SmallTmpfs {
public:
    explicit SmallTmpfs(std::size_t bytes)
    {
        if (::geteuid() != 0 || m_folder.path().empty())
            return;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        m_mounted = ::mount("tmpfs", m_folder.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.path().c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool available() const { return m_mounted; }
    const std::string& path() const { return m_folder.path(); }

    // Fills the rest of the file system with a file of its own, so the next write finds no space.
    void fill() const
    {
        const int fd = ::open((path() + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

private:
    ScratchFolder m_folder;
    bool m_mounted = false;
};

// The rows of a table that cannot be staged here (a tmpfs, a second user or a bind mount needs root): every
// other row runs, and report(), called last, marks the test skipped with the rows left out, so that a run
// without them never reads as a pass of the whole table.
class RowsNotRun {
public:
    void add(const std::string& row, const std::string& why) { m_rows.push_back(row + " (" + why + ")"); }
    void report() const
    {
        if (m_rows.empty())
            return;
        std::string rows;
        for (const std::string& row : m_rows)
            rows += (rows.empty() ? "" : "; ") + row;
        GTEST_SKIP() << "rows not run here: " << rows;
    }

private:
    std::vector<std::string> m_rows;
};

// An unprivileged user for permission cases when the tests run as root (root ignores permission bits).
constexpr uid_t NobodyId = 65534;

// The ways a save can fail, for the table of every writer against every failure.
enum class Trouble {
    FileSizeLimit,            // RLIMIT_FSIZE below the new file's size
    FullDisk,                 // a full tmpfs (root only)
    MissingFolder,            // the target's folder does not exist
    TargetIsFolder,           // the name is taken by a folder
    ReadOnlyFolderAndFile,    // neither a new file nor the old one may be written
    ReadOnlyFolder,           // the folder refuses new files, the old file is writable: written in place
    ReadOnlyFolderSizeLimit,  // the same under a file-size limit: the in-place write must fail before it starts
    ReadOnlyFolderLargeOldFile,  // the same with an old file larger than the limit: nothing to reserve, still refused
    ReadOnlyFolderFullDisk,   // in place on a full tmpfs (root only), the new contents needing more blocks than
                              // the old: refused before the first byte. Not among TroubleCases(): a small
                              // output fits the old file's blocks and is rightly written.
};

struct TroubleCase {
    const char* name;
    Trouble trouble;
    const char* reason;  // part of the message; empty where the save succeeds
};

inline const std::vector<TroubleCase>& TroubleCases()
{
    static const std::vector<TroubleCase> cases = {
        {"file-size limit", Trouble::FileSizeLimit, "файл слишком большой"},
        {"full disk", Trouble::FullDisk, "на диске нет свободного места"},
        {"missing folder", Trouble::MissingFolder, "папка не существует"},
        {"name taken by a folder", Trouble::TargetIsFolder, "под этим именем находится папка"},
        {"read-only folder and file", Trouble::ReadOnlyFolderAndFile, "нет прав на запись"},
        {"read-only folder, writable file", Trouble::ReadOnlyFolder, ""},
        {"read-only folder under a file-size limit", Trouble::ReadOnlyFolderSizeLimit, "файл слишком большой"},
        {"read-only folder, old file over the size limit", Trouble::ReadOnlyFolderLargeOldFile,
         "файл слишком большой"},
    };
    return cases;
}

// What happened to the target when a writer met a trouble.
struct TroubleOutcome {
    bool skipped = false;  // the trouble cannot be staged here (a tmpfs needs root)
    std::string target;
    std::string before;  // the old file's bytes ("" where there was none)
    std::string after;
    std::vector<std::string> folderBefore;
    std::vector<std::string> folderAfter;
    ChildResult result;
};

inline void Chown(const std::string& path, uid_t user) { (void)::chown(path.c_str(), user, user); }

// Stages the trouble around a target named `fileName` that holds old bytes, runs write(target) in a child
// process and reports the target and its folder afterwards. `limit` is the file-size limit of the limit
// cases: below the writer's output, above the old bytes.
inline TroubleOutcome RunTrouble(Trouble trouble, const std::string& fileName,
                                 const std::function<void(const std::string& target)>& write, rlim_t limit = 512)
{
    TroubleOutcome out;
    ScratchFolder scratch;
    std::optional<SmallTmpfs> tmpfs;
    const bool asRoot = ::geteuid() == 0;
    ChildLimits limits;
    std::string folder = scratch / "out";

    const bool fullDisk = trouble == Trouble::FullDisk || trouble == Trouble::ReadOnlyFolderFullDisk;
    if (fullDisk) {
        tmpfs.emplace(256 * 1024);
        if (!tmpfs->available()) {
            out.skipped = true;
            return out;
        }
        folder = tmpfs->path() + "/out";
    }
    ::mkdir(folder.c_str(), 0755);
    out.target = folder + "/" + fileName;
    out.before = "old contents of " + fileName + "\r\n";

    switch (trouble) {
    case Trouble::MissingFolder:
        out.target = folder + "/missing/" + fileName;
        out.before.clear();
        break;
    case Trouble::TargetIsFolder:
        ::mkdir(out.target.c_str(), 0755);
        out.before.clear();
        break;
    case Trouble::ReadOnlyFolderLargeOldFile:
        // The old file already has every byte the new contents need: a reservation finds nothing to add.
        out.before = std::string(300000, 'o');
        WriteBytes(out.target, out.before);
        break;
    default:
        WriteBytes(out.target, out.before);
        break;
    }
    if (fullDisk)
        tmpfs->fill();
    if (trouble == Trouble::FileSizeLimit || trouble == Trouble::ReadOnlyFolderSizeLimit ||
        trouble == Trouble::ReadOnlyFolderLargeOldFile)
        limits.fileSizeLimit = limit;
    if (trouble == Trouble::ReadOnlyFolderAndFile || trouble == Trouble::ReadOnlyFolder ||
        trouble == Trouble::ReadOnlyFolderSizeLimit || trouble == Trouble::ReadOnlyFolderLargeOldFile ||
        trouble == Trouble::ReadOnlyFolderFullDisk) {
        if (asRoot) {
            limits.user = NobodyId;
            Chown(scratch.path(), NobodyId);
            Chown(folder, NobodyId);
            Chown(out.target, NobodyId);
        }
        ::chmod(out.target.c_str(), trouble == Trouble::ReadOnlyFolderAndFile ? 0444 : 0644);
        ::chmod(folder.c_str(), 0555);
    }

    out.folderBefore = ListFolder(folder);
    out.result = RunInChild([&] { write(out.target); }, limits);
    out.after = trouble == Trouble::TargetIsFolder ? std::string() : ReadBytes(out.target);
    out.folderAfter = ListFolder(folder);
    return out;
}

// The promise of every writer: a failed save names the file and the reason, keeps the old bytes and leaves
// no temporary file; the one case that succeeds (in place) leaves the new bytes and no temporary file.
inline void ExpectTroubleHandled(const TroubleCase& c, const TroubleOutcome& o, const std::string& fileName)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o.folderAfter, o.folderBefore) << "a temporary file was left behind or the target vanished";
    if (*c.reason == '\0') {
        EXPECT_TRUE(o.result.finished) << o.result.message;
        EXPECT_NE(o.after, o.before);
        EXPECT_FALSE(o.after.empty());
        return;
    }
    ASSERT_TRUE(o.result.threw) << "the save reported success: " << o.result.message;
    EXPECT_NE(o.result.message.find(fileName), std::string::npos) << o.result.message;
    EXPECT_NE(o.result.message.find(c.reason), std::string::npos) << o.result.message;
    EXPECT_EQ(o.result.message.find("Unknown error"), std::string::npos) << o.result.message;
    // Compared as a whole without printing them: the old file may be hundreds of kilobytes.
    EXPECT_TRUE(o.after == o.before) << "the old file was changed: " << o.before.size() << " bytes before, "
                                     << o.after.size() << " after";
}

}  // namespace fm::test
