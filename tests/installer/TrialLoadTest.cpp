// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset's check of a build before it is put in place: builds that cannot serve Fallmass, and trial loads
// in the real pondset-check of builds that misbehave while loaded (they end, block, linger, lie or need too
// much memory), each refused with its reason and no process of theirs left; a missing checker.
#include "PondsetInstall.h"
#include "installer/TrialLoad.h"
#include "support/FailingDisk.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace pondsettest;

// A 0-byte or broken build put in place with "OK!" would keep Fallmass from starting at all. A build is put
// in place only when it loads and exports the four functions Fallmass binds.
TEST_F(PondsetInstall, BuildsThatCannotServeFallmassAreRefusedAndTheOldDriverStays)
{
    struct Case {
        const char* name;
        std::function<void(const QString& build)> make;
        QString reason;
    };
    const Case cases[] = {
        {"empty", [](const QString& b) { WriteAll(b, {}); }, "файл пуст"},
        {"without GetWRes",
         [](const QString& b) { WriteAll(b, ReadAll(QString::fromUtf8(TEST_DRIVER_WITHOUT_GETWRES))); },
         "в сборке нет функции GetWRes"},
        {"text", [](const QString& b) { WriteAll(b, "not a library\n"); }, "библиотека не загружается ("},
        {"cut short",
         [](const QString& b) { WriteAll(b, ReadAll(QString::fromUtf8(TEST_DRIVER_VIBRA)).left(4096)); },
         "файл обрезан"},
        {"FIFO", [](const QString& b) { ASSERT_EQ(::mkfifo(QFile::encodeName(b).constData(), 0644), 0); },
         "это не обычный файл"},
        {"folder", [](const QString& b) { ASSERT_TRUE(QDir().mkpath(b)); }, "это не обычный файл"},
    };
    runInstall(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(ohausSource()));
        c.make(ohausSource());
        bool installed = true;
        const QStringList texts = runInstall(0, &installed);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(FailureText(ohausSource(), target(), "Сборка драйвера отклонена: ")))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(c.reason)) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(".\nУстановленный драйвер не изменен.")) << texts[0].toStdString();
        EXPECT_FALSE(installed);
        EXPECT_EQ(ReadAll(target()), m_vibra);
        EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
        QDir(ohausSource()).removeRecursively();
        QFile::remove(ohausSource());
        WriteAll(ohausSource(), m_ohaus);
    }
}

// The trial load runs in pondset-check, a process of its own, and the build passes only when the checker
// names the four functions and ends properly. Builds that end, block, linger, lie or need too much memory
// while loading are refused with their reason (or, when they do load and serve, installed), the old driver
// stays, and no process of theirs outlives the check. Each row runs Pondset's install in a child process,
// some under an address-space limit of their own.
TEST_F(PondsetInstall, TrialLoadsThatEndHangLingerOrLieAreContained)
{
    struct Case {
        const char* name;
        const char* build;
        QString reason;           // empty: the build is installed
        bool lingers = false;     // a process of the build notes its id in the pid file
        bool needsMemoryLimit = false;
        rlim_t pondsetMemory = 0;  // an address-space limit on Pondset itself
        bool session = false;      // the build notes the id of a session of its own: none of it may be left
        bool noChecker = false;
    };
    const Case cases[] = {
        {"_exit in a constructor", TEST_DRIVER_UNDERSCORE_EXIT, "сборка завершает процесс при загрузке"},
        {"exit in a constructor", TEST_DRIVER_EXIT, "сборка завершает процесс при загрузке"},
        {"a constructor that never returns", TEST_DRIVER_BLOCKS, "сборка драйвера не загрузилась за 5 с", true},
        {"a background process left holding the pipe", TEST_DRIVER_BACKGROUND, {}, true},
        {"a detached process (fork, setsid, fork) left holding every descriptor", TEST_DRIVER_DETACHED, {}, true},
        {"a detached process that forks and ends without end", TEST_DRIVER_HOPPING, {}, false, false, 0, true},
        {"SIGKILL raised by the build, no memory limit reached", TEST_DRIVER_SIGKILL,
         QStringLiteral("загрузка сборки оборвалась сигналом 9 (%1)")
             .arg(QString::fromLocal8Bit(::strsignal(SIGKILL)))},
        {"the four names exported as data", TEST_DRIVER_DATA_EXPORTS,
         "в сборке нет функций InitPondlink, DonePondlink, GetWRes, GetStatusWindow"},
        {"1.5 GiB to map", TEST_DRIVER_HUGE, "недостаточно памяти для проверки сборки", false, true},
        {"1.5 GiB to map, Pondset under a 768 MiB limit", TEST_DRIVER_HUGE, "недостаточно памяти для проверки сборки",
         false, true, rlim_t(768) << 20},
        {"a good build, Pondset under a 768 MiB limit", TEST_DRIVER_OHAUS, {}, false, true, rlim_t(768) << 20},
    };
    const QString pidFile = m_root.path() + "/lingering.pid";
    ASSERT_EQ(::setenv("PONDSET_TEST_PID_FILE", QFile::encodeName(pidFile).constData(), 1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsMemoryLimit && !pondset::CheckMemoryLimited()) {
            std::cout << c.name << ": not run (no memory limit in a build with AddressSanitizer)\n";
            continue;
        }
        QFile::remove(pidFile);
        WriteAll(target(), m_vibra);
        const QByteArray build = Build(c.build);
        ASSERT_TRUE(QFile::remove(ohausSource()));
        WriteAll(ohausSource(), build);
        const QString source = ohausSource(), destination = target(), checker = m_folders.checker;
        const fm::test::ChildResult result = fm::test::RunInChild([&] {
            if (c.pondsetMemory != 0) {
                const rlimit limit{c.pondsetMemory, c.pondsetMemory};
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    throw std::runtime_error("setrlimit failed");
            }
            // A child of Pondset's own, started before the check: ending what the build left must spare it.
            const pid_t bystander = ::fork();
            if (bystander == 0) {
                ::pause();
                ::_exit(0);
            }
            const pondset::InstallResult r = pondset::InstallDriver(source, destination, Checked(checker));
            const bool spared = ::waitpid(bystander, nullptr, WNOHANG) == 0;
            ::kill(bystander, SIGKILL);
            ::waitpid(bystander, nullptr, 0);
            if (!spared)
                throw std::runtime_error("an unrelated child of Pondset was ended");
            if (!r.succeeded())
                throw std::runtime_error(pondset::InstallFailureMessage(source, destination, r).toStdString());
        });
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(result.finished && !result.threw) << result.message;
            EXPECT_EQ(ReadAll(target()), build);
        } else {
            EXPECT_EQ(QString::fromStdString(result.message), RefusedText(source, destination, c.reason));
            EXPECT_EQ(ReadAll(target()), m_vibra);
        }
        EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
        if (c.lingers) {
            const std::vector<pid_t> pids = NotedPids(pidFile);
            EXPECT_FALSE(pids.empty()) << "the build did not start";
            for (const pid_t pid : pids) {
                if (!ProcessEnded(pid)) {
                    ADD_FAILURE() << "process " << pid << " of the build outlived the check";
                    ::kill(pid, SIGKILL);
                }
            }
        }
        if (c.session) {
            // Checked at once: the install has ended, and a process forking without end is ended right away.
            const std::vector<pid_t> pids = NotedPids(pidFile);
            ASSERT_EQ(pids.size(), 1u) << "the build did not detach its process";
            if (!RunningInSession(pids[0]).empty()) {
                ::kill(-pids[0], SIGKILL);  // the whole group, at once
                ADD_FAILURE() << "the session " << pids[0] << " of the build outlived the check";
            }
        }
    }
    ::unsetenv("PONDSET_TEST_PID_FILE");
}

TEST_F(PondsetInstall, AMissingCheckerIsNamedAndNothingIsInstalled)
{
    QFile::remove(m_folders.checker);
    const QString reason = "Программа проверки сборки " + m_folders.checker + " не найдена.";
    EXPECT_EQ(runInstall(0), QStringList{ReasonText(ohausSource(), target(), reason)});
    EXPECT_FALSE(QFile::exists(target()));
}

}  // namespace
