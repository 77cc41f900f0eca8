// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze run as a process whose outputs cannot be written: standard output that cannot be written
// and outputs under a file-size limit give status 3 with the old files kept; a termination signal during a
// write leaves the old file and no temporary; a chart that cannot be drawn is a calculation error.
#include "OutputRuns.h"

namespace fm {
namespace {

using namespace fm::test;

TEST(AnalyzeGuards, StandardOutputThatCannotBeWrittenIsAFileError)
{
    test::ScratchFolder dir;
    const struct {
        StandardOutput out;
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {StandardOutput::DevFull, {"--test-example"}, "на диске нет свободного места"},
        {StandardOutput::DevFull, {"--test-example", "--json"}, "на диске нет свободного места"},
        {StandardOutput::DevFull, {"--help"}, "на диске нет свободного места"},
        {StandardOutput::ClosedPipe, {"--test-example"}, "получатель закрыл канал"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back() + (c.out == StandardOutput::DevFull ? " > /dev/full" : " | closed pipe"));
        const ProgramRun run = analyzeIn(dir.path(), c.args, c.out);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find("не удалось записать стандартный вывод"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

TEST(AnalyzeGuards, OutputsUnderAFileSizeLimitKeepTheOldFiles)
{
    test::ScratchFolder dir;
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"--report", "r.txt"}, {"--picture", "p.bmp"}, {"--table", "t.csv"}, {"--chart", "c.png"},
        {"--xlsx", "s.xlsx"},  {"--txt", "s.txt"},     {"--dat", "s.dat"},
    };
    for (const auto& [option, name] : outputs) {
        SCOPED_TRACE(option);
        test::WriteBytes(dir / name, "old " + name);
        // `ulimit -f 1`: 1024 bytes, less than any of these outputs.
        const ProgramRun run = analyzeIn(dir.path(), {"--test-example", option, name}, StandardOutput::DevNull, 1);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find("Не удалось записать файл \"" + name + "\": файл слишком большой"), std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(dir / name), "old " + name);
    }
    EXPECT_EQ(test::ListFolder(dir.path()).size(), outputs.size() + 1) << "a temporary file was left behind";
}

// The program started in `folder` with a slow disk (tests/support/SlowSync.cpp): its first sync of a file
// waits, and `mark` appears when it does. Standard output goes to /dev/null, standard error to `err`.
pid_t startWithSlowDisk(const std::string& folder, const std::vector<std::string>& args, const std::string& mark,
                        const std::string& err, std::optional<uid_t> user, int syncSeconds)
{
    std::vector<std::string> argv = {FALLMASS_ANALYZE};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<char*> rawArgs = execVector(argv);
    std::vector<std::string> env = {"LD_PRELOAD=" FALLMASS_SLOW_SYNC, "FM_SLOW_SYNC_MARK=" + mark,
                                    "FM_SLOW_SYNC_SECONDS=" + std::to_string(syncSeconds),
                                    "QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"};
    // Under AddressSanitizer a preloaded library would otherwise stop the program at once.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
    const std::vector<char*> rawEnv = execVector(env);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open("/dev/null", O_WRONLY);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || errFd < 0 || ::dup2(out, 1) < 0 || ::dup2(errFd, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(97);
        if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0))
            ::_exit(96);
        ::execve(rawArgs[0], rawArgs.data(), rawEnv.data());
        ::_exit(95);
    }
    return pid;
}

// Waits up to 20 s for `path` to appear, or for the process to end (then false).
bool waitForFile(const std::string& path, pid_t pid)
{
    for (int i = 0; i < 2000; ++i) {
        if (::access(path.c_str(), F_OK) == 0)
            return true;
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        ::usleep(10000);
    }
    return false;
}

// How the process ended, as ProgramRun's status (minus the signal), within 20 s; otherwise it is killed and
// the status is 999.
int waitForEnd(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 999;
}

// A logout, a shutdown or Ctrl+C while an output is being written: the program ends by the signal, the old
// file is as it was and no temporary file is left beside it. An in-place rewrite (folder read-only, file
// writable) cannot be undone once begun: it is finished, whole, and the program ends right after.
TEST(AnalyzeGuards, TerminationDuringAWriteLeavesTheOldFileAndNoTemporary)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        int signal;
        bool inPlace;  // run as a second user, whose output folder is read-only and whose file is writable
    } cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGTERM in place", SIGTERM, true},
    };
    test::ScratchFolder reference;
    ASSERT_EQ(analyzeIn(reference.path(), {"--test-example", "--report", "r.txt"}, StandardOutput::DevNull).status, 0);
    const std::string newReport = ReadBytes(reference / "r.txt");
    test::RowsNotRun notRun;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inPlace && !(root && NobodyCanRun(FALLMASS_ANALYZE))) {
            notRun.add(c.name, "needs root, and a build the second user can run");
            continue;
        }
        test::ScratchFolder dir;
        ::chmod(dir.path().c_str(), 0777);
        const std::string out = dir / "out";
        ::mkdir(out.c_str(), 0755);
        test::WriteBytes(out + "/r.txt", "old report");
        std::optional<uid_t> user;
        if (c.inPlace) {
            user = test::NobodyId;
            test::Chown(out, test::NobodyId);
            test::Chown(out + "/r.txt", test::NobodyId);
            ::chmod(out.c_str(), 0555);
        }
        const std::string mark = dir / "syncing";
        // The in-place write is let finish: its sync is slow for 2 s only, so the end it holds back comes well
        // within the wait below even when the signal lands before the sync starts waiting.
        const pid_t pid = startWithSlowDisk(out, {"--test-example", "--report", "r.txt"}, mark, dir / "stderr.txt",
                                            user, c.inPlace ? 2 : 30);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForFile(mark, pid)) << ReadBytes(dir / "stderr.txt");
        ::kill(pid, c.signal);
        EXPECT_EQ(waitForEnd(pid), -c.signal) << ReadBytes(dir / "stderr.txt");
        EXPECT_EQ(test::ListFolder(out), std::vector<std::string>{"r.txt"});
        EXPECT_EQ(ReadBytes(out + "/r.txt"), c.inPlace ? newReport : "old report");
    }
    notRun.report();
}

// The chart is drawn before its file is written: a curve whose range overflows is a calculation error, not a
// file that could not be written.
TEST(AnalyzeGuards, ChartThatCannotBeDrawnIsACalculationError)
{
    test::ScratchFolder dir;
    auto r = std::make_unique<MeasureRecord>();
    SetDefaultParameters(r->data);
    r->data.Count = 4;
    const double huge = std::numeric_limits<double>::max();
    for (int i = 0; i < 4; ++i) {
        r->data.Time[i] = i + 1;
        r->data.Mass[i] = i % 2 == 0 ? huge : -huge;
    }
    SaveMeasureFile(QFile::decodeName(QByteArray::fromStdString(dir / "huge.dat")), r->data);
    const ProgramRun run = analyzeIn(dir.path(), {"huge.dat", "--chart", "c.png"}, StandardOutput::File);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "c.png")));
}

}  // namespace
}  // namespace fm
