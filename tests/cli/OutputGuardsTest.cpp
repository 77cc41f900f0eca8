// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze run as a process against its own outputs: command lines that would write over an input
// or write one file twice, or name a file of the series archive (also through a hard link), are refused
// before anything is read or written.
#include "OutputRuns.h"

namespace fm {
namespace {

using namespace fm::test;

TEST(AnalyzeGuards, RefusesOutputsThatAreItsInputsOrEachOtherBeforeTouchingAnything)
{
    test::ScratchFolder dir;
    ::mkdir((dir / "x").c_str(), 0755);
    saveRecord(dir / "a.dat", 1.0);
    saveRecord(dir / "b.dat", 2.0);
    saveRecord(dir / "x/a.dat", 3.0);
    ASSERT_EQ(::symlink("a.dat", (dir / "alias").c_str()), 0);
    // "lnk/.." is the folder above the link's target, "a"; a link that leads nowhere is the file it names.
    ::mkdir((dir / "a").c_str(), 0755);
    ::mkdir((dir / "a/b").c_str(), 0755);
    ASSERT_EQ(::symlink("a/b", (dir / "lnk").c_str()), 0);
    ASSERT_EQ(::symlink("target.txt", (dir / "dl").c_str()), 0);
    test::WriteBytes(dir / "old.csv", "old summary");
    const std::vector<std::string> kept = {"a.dat", "b.dat", "x/a.dat", "old.csv"};
    std::vector<std::string> before;
    for (const std::string& f : kept)
        before.push_back(ReadBytes(dir / f));

    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--summary", "a.dat", "b.dat"}, "--summary \"a.dat\""},  // what `--summary *.dat` expands to
        {{"--report", "a.dat", "b.dat"}, "--report \"a.dat\""},
        {{"--dat", "%f.dat", "a.dat"}, "--dat \"a.dat\": это входной файл \"a.dat\""},
        {{"--dat", "./x/../%f.dat", "a.dat"}, "это входной файл"},
        {{"--txt", "alias", "a.dat"}, "--txt \"alias\": это входной файл \"a.dat\""},
        {{"--report", "%f.txt", "a.dat", "x/a.dat"}, "\"a.dat\" и \"x/a.dat\" одно и то же имя \"a\""},
        {{"--report", "r.txt", "--table", "./r.txt", "a.dat"}, "--report \"r.txt\" и --table \"./r.txt\""},
        {{"--table", "%f.csv", "--summary", "b.csv", "a.dat", "b.dat"}, "--table \"b.csv\" и --summary \"b.csv\""},
        {{"--summary", "old.csv", "--table", "old.csv", "--test-example"}, "один и тот же файл"},
        {{"--report", "a/o.txt", "--table", "lnk/../o.txt", "--test-example"},
         "--report \"a/o.txt\" и --table \"lnk/../o.txt\": это один и тот же файл"},
        {{"--report", "dl", "--table", "target.txt", "--test-example"},
         "--report \"dl\" и --table \"target.txt\": это один и тот же файл"},
        {{"--report", "./lnk/../../x/../target.txt", "--table", "dl", "--test-example"}, "один и тот же файл"},
    };
    std::vector<std::string> folder = test::ListFolder(dir.path());
    folder.insert(folder.end(), {"stderr.txt", "stdout.txt"});
    std::sort(folder.begin(), folder.end());
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const ProgramRun run = analyzeIn(dir.path(), c.args, StandardOutput::File);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(dir / "stdout.txt"), "");
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(ReadBytes(dir / kept[i]), before[i]) << kept[i];
        EXPECT_EQ(test::ListFolder(dir.path()), folder);
        EXPECT_EQ(test::ListFolder(dir / "a"), std::vector<std::string>{"b"});
    }

    // Spellings that only look alike are different files.
    const ProgramRun apart =
        analyzeIn(dir.path(), {"--report", "lnk/o.txt", "--table", "a/o.txt", "--test-example"}, StandardOutput::File);
    EXPECT_EQ(apart.status, 0) << apart.err;

    // Devices may take several outputs.
    const ProgramRun toNull = analyzeIn(dir.path(), {"--report", "/dev/null", "--table", "/dev/null", "a.dat"},
                                 StandardOutput::File);
    EXPECT_EQ(toNull.status, 0) << toNull.err;
}

// Runs the program with `args` in `folder` in a forked child after `prepare` has run there (to become another
// user, or to mount): standard output to stdout.txt, standard error to stderr.txt in `folder`, XDG_DATA_HOME
// the folder, so Fallmass's series archive is its "fallmass/series". A non-zero return of `prepare` ends the
// child with that status before the program starts.
ProgramRun analyzeAfter(const std::string& folder, const std::vector<std::string>& args,
                        const std::function<int()>& prepare)
{
    std::vector<std::string> argv = {FALLMASS_ANALYZE};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<char*> rawArgs = execVector(argv);
    std::vector<std::string> env = {"XDG_DATA_HOME=" + folder, "QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"};
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + asan);
    const std::vector<char*> rawEnv = execVector(env);
    const std::string out = folder + "/stdout.txt";
    const std::string err = folder + "/stderr.txt";

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
            ::_exit(97);
        if (const int failed = prepare())
            ::_exit(failed);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(99);
        ::execve(rawArgs[0], rawArgs.data(), rawEnv.data());
        ::_exit(95);
    }
    ProgramRun r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.err = ReadBytes(err);
    return r;
}

// An archived series reached through a hard link in another folder is the archived series: refused with the
// archive's message and status 2 before anything is written, for an ordinary user, also where that folder
// refuses new files and the file would be rewritten in place.
TEST(AnalyzeGuards, AnArchivedSeriesIsRefusedThroughAHardLink)
{
    const bool root = ::geteuid() == 0;
    if (root && !NobodyCanRun(FALLMASS_ANALYZE))
        GTEST_SKIP() << "the second user cannot run this build";
    test::ScratchFolder dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string archived = dir / "fallmass/series/run.dat";
    ::mkdir((dir / "fallmass").c_str(), 0755);
    ::mkdir((dir / "fallmass/series").c_str(), 0755);
    ::mkdir((dir / "read-only").c_str(), 0755);
    ::mkdir((dir / "writable").c_str(), 0755);
    saveRecord(archived, 1.0);
    saveRecord(dir / "small.dat", 2.0);
    ASSERT_EQ(::link(archived.c_str(), (dir / "read-only/h.txt").c_str()), 0);
    ASSERT_EQ(::link(archived.c_str(), (dir / "writable/h.txt").c_str()), 0);
    if (root) {
        for (const char* path : {"", "/fallmass", "/fallmass/series", "/fallmass/series/run.dat", "/read-only",
                                 "/writable", "/small.dat"})
            test::Chown(dir.path() + path, test::NobodyId);
    }
    ::chmod((dir / "read-only").c_str(), 0555);
    const std::string before = ReadBytes(archived);
    const auto ordinaryUser = [root] {
        return root && (::setgid(test::NobodyId) != 0 || ::setuid(test::NobodyId) != 0) ? 96 : 0;
    };

    const struct {
        const char* option;
        const char* name;
    } cases[] = {
        {"--report", "read-only/h.txt"},  // the folder refuses new files: it would be written in place
        {"--table", "writable/h.txt"},
        {"--summary", "./read-only/../writable/h.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.name);
        const ProgramRun run = analyzeAfter(dir.path(), {"small.dat", c.option, c.name}, ordinaryUser);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(std::string(c.name) + "\" не перезаписан"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("архива"), std::string::npos) << run.err;
        EXPECT_TRUE(ReadBytes(archived) == before) << "the archived series was written";
        EXPECT_TRUE(ReadBytes(dir / "stdout.txt").empty()) << "the analysis ran";
    }
    EXPECT_EQ(test::ListFolder(dir / "read-only"), std::vector<std::string>{"h.txt"});
    EXPECT_EQ(test::ListFolder(dir / "writable"), std::vector<std::string>{"h.txt"});
}

// One folder under two spellings by a bind mount: a new file named through each is one file, refused as any
// output named twice; an existing one too. Needs root and a mount namespace of its own (the mount is made
// in the child that runs the program, so it goes with that child).
TEST(AnalyzeGuards, ANewFileUnderTwoBindMountSpellingsIsOneFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a bind mount needs root";
    test::ScratchFolder dir;
    const std::string first = dir / "bm1";
    const std::string second = dir / "bm2";
    ::mkdir(first.c_str(), 0755);
    ::mkdir(second.c_str(), 0755);
    saveRecord(dir / "small.dat", 1.0);
    test::WriteBytes(first + "/old.txt", "old");
    const auto bindMount = [&] {
        if (::unshare(CLONE_NEWNS) != 0)
            return 120;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 121;
        return ::mount(first.c_str(), second.c_str(), nullptr, MS_BIND, nullptr) == 0 ? 0 : 122;
    };

    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--report", "bm1/x.txt", "--table", "bm2/x.txt"}, "--report \"bm1/x.txt\" и --table \"bm2/x.txt\""},
        {{"--report", "bm2/../bm1/x.txt", "--summary", "bm2/x.txt"}, "это один и тот же файл"},
        {{"--report", "bm1/old.txt", "--table", "bm2/old.txt"}, "это один и тот же файл"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> args = c.args;
        args.push_back("small.dat");
        const ProgramRun run = analyzeAfter(dir.path(), args, bindMount);
        if (run.status >= 120 && run.status <= 122)
            GTEST_SKIP() << "no bind mount here (step " << run.status - 120 << " of unshare, private /, mount)";
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(test::ListFolder(first), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(ReadBytes(first + "/old.txt"), "old");
        ::unlink((first + "/x.txt").c_str());  // the next row's new file is new again
    }
    EXPECT_EQ(test::ListFolder(second), std::vector<std::string>{}) << "the mount went with the child";

    // Names in the two folders that differ are different files.
    const ProgramRun apart = analyzeAfter(dir.path(), {"--report", "bm1/x.txt", "--table", "bm2/y.txt", "small.dat"},
                                          bindMount);
    EXPECT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(test::ListFolder(first), (std::vector<std::string>{"old.txt", "x.txt", "y.txt"}));
}

}  // namespace
}  // namespace fm
