// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset as a process and installs that meet each other: the exit status through pipes, closing the window
// while an install runs, a second Pondset waiting for the first or giving up, and Pondsets started at the same
// moment on one program folder, each reporting its own result.
#include "PondsetInstall.h"
#include "installer/TrialLoad.h"

#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

using namespace pondsettest;

// Pondset run by a caller that reads its output through pipes, as a script or a package step does.
struct PondsetRun {
    int status = -1;  // as waitpid gives it; -1 while it still runs
    QByteArray printed;
    bool outputClosed = false;  // both pipes reached their end once Pondset had ended
};

// Starts pondset_driver_test on the program folder with the make, reads its stdout and stderr while it runs,
// and once it has ended waits (30 s at most) for both pipes to close: a process left holding either one
// would keep the caller waiting for ever.
PondsetRun RunPondsetThroughPipes(const QString& programFolder, const char* make)
{
    PondsetRun run;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    QByteArray program = PONDSET_DRIVER_TEST, folder = QFile::encodeName(programFolder), makeName = make;
    char* const argv[] = {program.data(), folder.data(), makeName.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return run;
    }
    pollfd pipes[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    auto deadline = Clock::now() + 60s;
    int open = 2;
    while ((open > 0 || run.status == -1) && Clock::now() < deadline) {
        ::poll(pipes, 2, 50);
        for (pollfd& p : pipes) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n > 0 && p.fd == out[0])
                run.printed.append(buffer, n);
            if (n == 0) {
                ::close(p.fd);
                p.fd = -1;
                --open;
            }
        }
        if (run.status == -1 && ::waitpid(pid, &run.status, WNOHANG) == pid)
            deadline = Clock::now() + 30s;  // from its end on, the pipes have this long to close
    }
    for (const pollfd& p : pipes) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    run.outputClosed = open == 0;
    if (run.status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        run.outputClosed = false;
    }
    return run;
}

// Pondset's exit status, through the program the installed-tree test runs (it ends as Pondset does): 0 only
// after a successful install, so a failed one can be told from a script; "OK!" only then, too. Its caller
// reads the output through pipes, which close when Pondset ends, even after a build that detached a process
// of its own (installed: it loads and serves; the process is ended).
TEST_F(PondsetInstall, ExitStatusIsZeroOnlyAfterASuccessfulInstall)
{
    const QString activeDriver = m_folders.program + "libpondlink.so";
    const QString sartorius = m_folders.program + "WSartorius/libpondlink.so";
    const QByteArray detached = Build(TEST_DRIVER_DETACHED);
    WriteAll(sartorius, detached);
    struct Case {
        const char* make;
        bool removeBuild;
        int status;
        QByteArray printedStart;
        QByteArray activeAfter;
        bool detaches = false;
    };
    const Case cases[] = {
        {"Vibra", false, 0, "Balance Drivers Config: OK!\n--\n", m_vibra},
        {"none", false, 1, "Balance Drivers Config: Марка весов не выбрана.\nУстановленный драйвер не изменен.\n--\n",
         m_vibra},
        {"Ohaus", true, 1, "Balance Drivers Config: Не удалось скопировать файл", m_vibra},
        {"Sartorius", false, 0, "Balance Drivers Config: OK!\n--\n", detached, true},
    };
    const QString pidFile = m_root.path() + "/detached.pid";
    ASSERT_EQ(::setenv("PONDSET_TEST_PID_FILE", QFile::encodeName(pidFile).constData(), 1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        if (c.removeBuild) {
            ASSERT_TRUE(QFile::remove(ohausSource()));
        }
        const PondsetRun run = RunPondsetThroughPipes(m_folders.program, c.make);
        ASSERT_NE(run.status, -1) << "Pondset did not end";
        EXPECT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), c.status);
        EXPECT_TRUE(run.outputClosed) << "a process left by Pondset holds its stdout or stderr";
        EXPECT_TRUE(run.printed.startsWith(c.printedStart)) << run.printed.toStdString();
        EXPECT_EQ(run.printed.count("\n--\n"), 1) << "one box: " << run.printed.toStdString();
        EXPECT_EQ(ReadAll(activeDriver), c.activeAfter);
        if (c.detaches) {
            const std::vector<pid_t> pids = NotedPids(pidFile);
            EXPECT_EQ(pids.size(), 2u) << "the build did not detach its processes";
            for (const pid_t pid : pids) {
                if (!ProcessEnded(pid)) {
                    ADD_FAILURE() << "process " << pid << " of the build outlived Pondset";
                    ::kill(pid, SIGKILL);
                }
            }
        }
    }
    ::unsetenv("PONDSET_TEST_PID_FILE");
}

// While the checker runs, or while another Pondset holds the driver folder, the window answers, and closing
// it ends the install at once: no box, the checker killed, the old driver and nothing else left.
TEST_F(PondsetInstall, ClosingTheWindowStopsAnInstallAtOnce)
{
    struct Case {
        const char* name;
        const char* build;
        bool otherPondset;
    };
    const Case cases[] = {
        {"while the checker waits for a build that never loads", TEST_DRIVER_BLOCKS, false},
        {"while another Pondset holds the folder", TEST_DRIVER_OHAUS, true},
    };
    const QString pidFile = m_root.path() + "/checker.pid";
    ASSERT_EQ(::setenv("PONDSET_TEST_PID_FILE", QFile::encodeName(pidFile).constData(), 1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile);
        WriteAll(target(), m_vibra);
        ASSERT_TRUE(QFile::remove(ohausSource()));
        WriteAll(ohausSource(), Build(c.build));
        std::optional<OtherPondset> other;
        if (c.otherPondset)
            other.emplace(m_folders.target);

        TForm1 form(m_folders);
        QStringList texts;
        form.setMessageSink([&texts](const QString&, const QString& text) { texts << text; });
        form.show();
        form.ListBox->setCurrentRow(0);  // the Vibra build is active, so Vibra is preselected
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        if (c.otherPondset)
            QTest::qWait(300);
        else
            ASSERT_TRUE(WaitFor([&] { return QFile::exists(pidFile); })) << "the checker did not start";
        EXPECT_TRUE(form.busy());
        EXPECT_TRUE(form.isVisible());

        const auto asked = Clock::now();
        form.close();
        ASSERT_TRUE(WaitFor([&form] { return !form.isVisible(); }));
        EXPECT_LT(Clock::now() - asked, pondset::CheckTimeLimit) << "the close request waited for the time limit";
        EXPECT_EQ(texts, QStringList{});
        EXPECT_FALSE(form.installed());
        if (!c.otherPondset) {
            EXPECT_TRUE(ProcessEnded(ReadAll(pidFile).trimmed().toInt())) << "the checker outlived the close";
        }
        other.reset();
        EXPECT_EQ(ReadAll(target()), m_vibra);
        EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
    }
    ::unsetenv("PONDSET_TEST_PID_FILE");
}

// A second Pondset waits for the first, says so after a second, and then installs; one that waits too long
// gives up with a reason of its own.
TEST_F(PondsetInstall, ASecondPondsetWaitsForTheFirstAndSaysSo)
{
    auto other = std::make_unique<OtherPondset>(m_folders.target);
    TForm1 form(m_folders);
    QStringList texts;
    form.setMessageSink([&texts](const QString&, const QString& text) { texts << text; });
    form.show();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&form] { return form.StatusLabel->text() == pondset::WaitingMessage(); }, 5s));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFile::exists(target())) << "the first run is not done";
    other.reset();
    EXPECT_TRUE(WaitFor([&form] { return !form.isVisible(); }));
    EXPECT_EQ(texts, QStringList{"OK!"});
    EXPECT_EQ(ReadAll(target()), m_ohaus);
}

TEST_F(PondsetInstall, AFolderKeptTooLongIsRefusedWithAReason)
{
    OtherPondset other(m_folders.target);
    int told = 0;
    const pondset::InstallControl control{m_folders.checker, {}, [&told] { ++told; }, 1500ms};
    const pondset::InstallResult result = pondset::InstallDriver(ohausSource(), target(), control);
    EXPECT_EQ(result.failure, pondset::InstallFailure::Busy);
    EXPECT_EQ(told, 1) << "the wait is announced once, after a second";
    EXPECT_TRUE(pondset::InstallFailureMessage(ohausSource(), target(), result).contains("Другой Pondset"));
    EXPECT_FALSE(QFile::exists(target()));
}

// Pondsets started at the same moment on one program folder, as processes, 60 rounds of three: two good
// builds and a broken one. Each run reports exactly its own outcome, the active driver is one of the good
// builds whole, and no staged copy or lock file is left.
TEST_F(PondsetInstall, ConcurrentPondsetsEachReportTheirOwnResult)
{
    const QString sartorius = m_folders.program + "WSartorius/libpondlink.so";
    WriteAll(sartorius, Build(TEST_DRIVER_WITHOUT_GETWRES));
    const QString active = m_folders.program + "libpondlink.so";
    struct Run {
        const char* make;
        int status;
        QByteArray printedStart;
    };
    const Run runs[] = {
        {"Ohaus", 0, "Balance Drivers Config: OK!\n--\n"},
        {"Vibra", 0, "Balance Drivers Config: OK!\n--\n"},
        {"Sartorius", 1,
         "Balance Drivers Config: " +
             RefusedText(sartorius, active, "в сборке нет функции GetWRes").toUtf8() + "\n--\n"},
    };
    constexpr int Rounds = 60;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(active);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const Run& run : runs) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(QStringLiteral(PONDSET_DRIVER_TEST),
                                    {m_folders.program, QString::fromUtf8(run.make)});
        }
        for (std::size_t i = 0; i < processes.size(); ++i) {
            QProcess& process = *processes[i];
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), runs[i].status) << runs[i].make;
            EXPECT_EQ(process.readAllStandardOutput().toStdString(), runs[i].printedStart.toStdString())
                << runs[i].make;
        }
        const QByteArray installed = ReadAll(active);
        EXPECT_TRUE(installed == m_ohaus || installed == m_vibra);
        const QStringList hidden =
            QDir(m_folders.program).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(hidden, QStringList{}) << "staged copies or the lock left";
        if (::testing::Test::HasFailure())
            break;
    }
}

}  // namespace
