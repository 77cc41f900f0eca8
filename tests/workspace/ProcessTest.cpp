// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass as a process: what a kill leaves on disk, the loader's refusal to start without its driver, and
// which driver builds carry the simulated balance's mark.
#include "record/MeasureFiles.h"
#include "workspace/BalanceDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <dlfcn.h>

namespace {

QProcessEnvironment cleanEnvironment(const QString& dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", dataHome);
    env.remove("LD_LIBRARY_PATH");
    env.remove("LD_PRELOAD");
    return env;
}

TEST(KilledWhilePolling, LeavesAMeasurementFileWithEverySampleButTheOneInFlight)
{
    QTemporaryDir home;
    QProcess child;
    child.setProcessEnvironment(cleanEnvironment(home.path()));
    child.start(FALLMASS_POLLING_CHILD, {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();

    // Let it poll for a while, then kill it without warning.
    const QDir archive(home.filePath("fallmass/series"));
    QString kept;
    auto record = std::make_unique<MeasureRecord>();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        try {
            const QStringList files = archive.entryList({"*.dat"}, QDir::Files);
            ASSERT_LE(files.size(), 1);
            if (!files.isEmpty()) {
                kept = archive.filePath(files[0]);
                fm::LoadMeasureFile(kept, record->data);
                if (record->data.Count >= 50)
                    break;
            }
        } catch (const fm::FileError&) {
        }
        QThread::msleep(20);
    }
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    fm::LoadMeasureFile(kept, record->data);
    const TMeasureData& d = record->data;
    ASSERT_GE(d.Count, 50);
    // Ticks faster than a reading comes back skip an interval (no reading, no sample): times only grow.
    for (int32_t i = 0; i < d.Count; ++i) {
        ASSERT_GE(d.Time[i], i + 1) << "sample " << i + 1;
        if (i > 0) {
            ASSERT_GT(d.Time[i], d.Time[i - 1]) << "sample " << i + 1;
        }
        ASSERT_EQ(d.Mass[i], (i + 1) * 0.001) << "sample " << i + 1;
    }
    EXPECT_EQ(d.CalcPoints, 10);
    EXPECT_EQ(double(d.Height), 0.1);
}

class Loader : public testing::Test {
protected:
    // A copy of a program in a folder of its own, so that its $ORIGIN run path looks there. By default the
    // probe that quits after its first paint; the installed program never quits by itself.
    QString copyProgram(const char* original = FALLMASS_FIRST_PAINT_PROGRAM)
    {
        const QString program = m_dir.filePath("bin/fallmass");
        EXPECT_TRUE(QDir().mkpath(m_dir.filePath("bin")));
        EXPECT_TRUE(QFile::copy(original, program));
        return program;
    }
    void putDriver(const QString& library, const QString& folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QFile::copy(library, folder + "/libpondlink.so"));
    }
    struct Run {
        int exitCode;
        QString output;
    };
    Run run(const QString& program, const QString& workingFolder = {})
    {
        QProcess p;
        p.setProcessEnvironment(cleanEnvironment(m_dir.filePath("data")));
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        p.start(program, {});
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
    }
    QTemporaryDir m_dir;
};

// Started with the driver beside it; the simulated balance, and it alone, is marked in the title.
TEST_F(Loader, StartsWithTheDriverBesideTheProgram)
{
    const struct {
        const char* library;
        const char* title;
    } drivers[] = {
        {FALLMASS_SIMULATED_DRIVER, "title: Fallmass - test.dat — имитация весов\n"},
        {FALLMASS_RECORDING_DRIVER, "title: Fallmass - test.dat\n"},
    };
    const QString program = copyProgram();
    for (const auto& driver : drivers) {
        SCOPED_TRACE(driver.library);
        QFile::remove(m_dir.filePath("bin/libpondlink.so"));
        putDriver(driver.library, m_dir.filePath("bin"));
        const Run r = run(program);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains("first paint")) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(driver.title))) << r.output.toStdString();
    }
}

TEST_F(Loader, RefusesToStartWithoutTheLibraryEvenWhenTheCurrentFolderHasOne)
{
    const QString program = copyProgram(FALLMASS_PROGRAM);
    putDriver(FALLMASS_SIMULATED_DRIVER, m_dir.filePath("cwd"));
    const Run r = run(program, m_dir.filePath("cwd"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains("libpondlink.so")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("first paint"));
}

TEST_F(Loader, RefusesToStartWhenAFunctionIsMissing)
{
    const QString program = copyProgram(FALLMASS_PROGRAM);
    putDriver(FALLMASS_STUB_DRIVER, m_dir.filePath("bin"));
    const Run r = run(program);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains("GetWRes")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("first paint"));
}

// The command line's language wins over the locale's; an unknown one ends the program at once with status 2
// and says why on standard error, in the locale's language.
TEST_F(Loader, LanguageFromTheCommandLine)
{
    const QString program = copyProgram();
    putDriver(FALLMASS_SIMULATED_DRIVER, m_dir.filePath("bin"));
    const struct {
        const char* locale;
        QStringList arguments;
        int exitCode;
        const char* output;  // the title on standard output, or the message on standard error
    } cases[] = {
        {"ru_RU.UTF-8", {"--lang", "en"}, 0, "title: Fallmass - test.dat — simulated balance\n"},
        {"en_US.UTF-8", {"--lang=ru"}, 0, "title: Fallmass - test.dat — имитация весов\n"},
        {"ru_RU.UTF-8", {"--lang", "de"}, 2, "fallmass: --lang: язык «de» неизвестен, возможны ru и en\n"},
        {"en_US.UTF-8", {"--lang", "de"}, 2, "fallmass: --lang: unknown language \"de\", the choices are ru and en\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + (" " + c.arguments.join(u' ')).toStdString());
        QProcessEnvironment env = cleanEnvironment(m_dir.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));  // no settings file choosing a language
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", c.locale);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, c.arguments);
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? out : err).contains(QString::fromUtf8(c.output)))
            << out.toStdString() << err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_FALSE(out.contains("first paint"));
        }
    }
}

// Whether the process has its own handler for the signal (the SigCgt mask of /proc/<pid>/status).
bool CatchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The session ends a desktop program with SIGTERM (logout, shutdown, `timeout`): the installed program
// quits its event loop, destroys its windows and exits with status 0 instead of being killed by the signal.
TEST_F(Loader, TerminationSignalEndsTheProgramCleanly)
{
    const QString program = copyProgram(FALLMASS_PROGRAM);
    putDriver(FALLMASS_SIMULATED_DRIVER, m_dir.filePath("bin"));
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess p;
        p.setProcessEnvironment(cleanEnvironment(m_dir.filePath("data")));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!CatchesSignal(p.processId(), signal) && clock.elapsed() < 20000)
            QThread::msleep(10);
        ASSERT_TRUE(CatchesSignal(p.processId(), signal)) << p.readAll().toStdString();
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
}

// A termination signal while "Сохранить" writes the measurement file (here on a disk so slow that its sync
// waits): the program does not wait for the write, its temporary file goes, the old file stays.
TEST(TerminatedWhileWriting, SaveLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/run.dat";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old series");
    }
    const QString mark = dir.filePath("syncing");
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QFile::remove(mark);
        QProcess child;
        QProcessEnvironment env = cleanEnvironment(dir.filePath("data"));
        env.insert("LD_PRELOAD", FALLMASS_SLOW_SYNC);
        // Under AddressSanitizer a preloaded library would otherwise stop the program at once.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert("FM_SLOW_SYNC_MARK", mark);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(FALLMASS_WRITING_CHILD, {"save", target});
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(mark) && child.state() == QProcess::Running && clock.elapsed() < 20000)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(mark)) << child.readAll().toStdString();
        ::kill(pid_t(child.processId()), signal);
        ASSERT_TRUE(child.waitForFinished(10000)) << "the program waited for the write";
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(child.readAll().contains("saved"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"run.dat"});
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "old series");
    }
}

// "В Excel" lets events through after every row, so the signal's quit request is seen in the middle of the
// export: it stops there, removes its half-made workbook and starts no spreadsheet application, and the
// program ends cleanly instead of opening the workbook on the way out.
TEST(TerminatedWhileWriting, WorkbookExportStopsAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    QProcess child;
    QProcessEnvironment env = cleanEnvironment(dir.filePath("data"));
    env.insert("TMPDIR", temp);
    env.insert("XDG_RUNTIME_DIR", dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(FALLMASS_WRITING_CHILD, {"workbook"});
    ASSERT_TRUE(child.waitForFinished(20000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("opened")) << output.toStdString();
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

// Only the simulated build carries the mark; the real makes and the recording build do not. Only the serial
// builds tell why a call gave no reading (GetPondlinkFault), found in the library itself.
TEST(DriverBuilds, OnlyTheSimulatedBalanceCarriesTheMarkAndOnlyTheSerialBuildsTheFault)
{
    const struct {
        const char* library;
        bool simulated;
        bool fault;
    } builds[] = {
        {FALLMASS_SIMULATED_DRIVER, true, false},
        {FALLMASS_RECORDING_DRIVER, false, false},
        {FALLMASS_OHAUS_DRIVER, false, true},
        {FALLMASS_VIBRA_DRIVER, false, true},
    };
    for (const auto& build : builds) {
        SCOPED_TRACE(build.library);
        void* library = dlopen(build.library, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const void* getWRes = dlsym(library, "GetWRes");
        ASSERT_NE(getWRes, nullptr);
        EXPECT_EQ(fm::IsSimulatedBuild(getWRes), build.simulated);
        const PondlinkFaultFunction fault = fm::FaultFunctionOf(getWRes);
        EXPECT_EQ(fault != nullptr, build.fault);
        if (fault) {
            EXPECT_EQ(reinterpret_cast<void*>(fault), dlsym(library, PONDLINK_FAULT_FUNCTION));
        }
        dlclose(library);
    }
}

}  // namespace
