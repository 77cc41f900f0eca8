// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset: the window, the check and installation of each make's build into a driver folder and the failure
// messages, run on temporary program folders with the messages captured. The builds are real shared
// libraries made for the tests, among them builds that misbehave while loaded; the trial load runs in the
// real pondset-check; write failures are real (an unprivileged user, a file-size limit, a full tmpfs as
// root), each staged in a child process; concurrent installs are real processes.
#include "installer/DriverFiles.h"
#include "installer/Messages.h"
#include "installer/InstallerWindow.h"
#include "support/FailingDisk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <QLabel>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pondset::DriverFolders;
using pondset::TForm1;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString kTitle = QStringLiteral("Balance Drivers Config");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray Build(const char* path)
{
    const QByteArray bytes = ReadAll(QString::fromUtf8(path));
    EXPECT_FALSE(bytes.isEmpty()) << path;
    return bytes;
}

QString FailureText(const QString& source, const QString& target, const QString& reason)
{
    return QStringLiteral("Не удалось скопировать файл \n") + source + "->" + target + "!\n" + reason;
}

// Missing rights keep the classic advice.
QString RightsText(const QString& source, const QString& target)
{
    return FailureText(source, target,
                       QStringLiteral("Возможно Вы не обладаете правами администратора.\n"
                                      "Попробуйте скопировать файл вручную."));
}

// Every other reason is named, and the operator learns that the driver in place stays.
QString ReasonText(const QString& source, const QString& target, const QString& reason)
{
    return FailureText(source, target, reason + QStringLiteral("\nУстановленный драйвер не изменен."));
}

// The refusal of a build, as the message names it.
QString RefusedText(const QString& source, const QString& target, const QString& reason)
{
    return ReasonText(source, target, QStringLiteral("Сборка драйвера отклонена: ") + reason + u'.');
}

// An install run with the given checker and nothing else of the window's (no stop request, no waiting note).
pondset::InstallControl Checked(const QString& checker)
{
    pondset::InstallControl control;
    control.checker = checker;
    return control;
}

// Runs the event loop until `done` holds or `limit` has passed; true when it holds.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The ids a misbehaving build noted, one a line.
std::vector<pid_t> NotedPids(const QString& pidFile)
{
    std::vector<pid_t> pids;
    for (const QByteArray& line : ReadAll(pidFile).split('\n')) {
        if (const int pid = line.toInt(); pid > 0)
            pids.push_back(pid_t(pid));
    }
    return pids;
}

// The processes of a session that are still running (not zombies).
std::vector<pid_t> RunningInSession(pid_t session)
{
    std::vector<pid_t> running;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (name.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // State, parent, process group, session: fields 3 to 6 of stat.
        if (fields.size() > 3 && fields[3].toInt() == session && fields[0] != "Z" && fields[0] != "X")
            running.push_back(pid_t(name.toInt()));
    }
    return running;
}

// True once the process is gone or only waits to be reaped by its new parent.
bool ProcessEnded(pid_t pid)
{
    return WaitFor(
        [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = stat.readAll();
            const qsizetype end = line.lastIndexOf(')');
            return end >= 0 && line.mid(end + 2, 1) == "Z";
        },
        5s);
}

// Another Pondset installing into the folder: it holds the lock file there, and removes it when done.
class OtherPondset {
public:
    explicit OtherPondset(const QString& driverFolder)
        : m_path(QFile::encodeName(driverFolder + ".libpondlink.so.lock"))
        , m_fd(::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~OtherPondset() { done(); }
    void done()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    QByteArray m_path;
    int m_fd;
};

// A program folder with both makes' builds and an empty target folder, and a form that records its messages.
class PondsetInstall : public ::testing::Test {
protected:
    void SetUp() override { makeTree(QStringLiteral("program")); }

    void makeTree(const QString& relativeProgramFolder)
    {
        ASSERT_TRUE(m_root.isValid());
        // A target folder of its own, so its listing shows exactly what the copy left there.
        // The checker is copied in, as it is installed beside Pondset.
        const QString program = m_root.path() + '/' + relativeProgramFolder;
        m_folders = {program + '/', program + "-system/", program + "/pondset-check"};
        for (const pondset::Make& make : pondset::kMakes)
            ASSERT_TRUE(QDir().mkpath(m_folders.program + make.folder));
        ASSERT_TRUE(QDir().mkpath(m_folders.target));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PONDSET_CHECK), m_folders.checker));
        WriteAll(ohausSource(), m_ohaus);
        WriteAll(vibraSource(), m_vibra);
    }

    QString ohausSource() const { return m_folders.program + "WOhaus/libpondlink.so"; }
    QString vibraSource() const { return m_folders.program + "WVibra/libpondlink.so"; }
    QString target() const { return m_folders.target + "libpondlink.so"; }

    // One run of the program: the window opens, the operator picks a row (-1: none) and presses Install.
    // `activeAtBox` receives what the window said was active when the last box came up.
    QStringList runInstall(int row, bool* installed = nullptr, QString* activeAtBox = nullptr)
    {
        TForm1 form(m_folders);
        QStringList texts;
        form.setMessageSink([&texts, &form, activeAtBox](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, kTitle);
            texts << text;
            if (activeAtBox)
                *activeAtBox = form.ActiveLabel->text();
        });
        form.show();
        if (row < 0)
            form.ListBox->clearSelection();
        else
            form.ListBox->setCurrentRow(row);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&form] { return !form.isVisible(); })) << "the window closes after every attempt";
        if (installed)
            *installed = form.installed();
        return texts;
    }

    QStringList driverFolderEntries() const
    {
        return QDir(m_folders.target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_root;
    DriverFolders m_folders;
    const QByteArray m_ohaus = Build(TEST_DRIVER_OHAUS);
    const QByteArray m_vibra = Build(TEST_DRIVER_VIBRA);
};

TEST(PondsetWindow, OffersTheSixMakesWithHintsAndStartsWithOhausSelected)
{
    TForm1 form(pondset::FoldersOf(QDir::tempPath()));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), kTitle);
    EXPECT_EQ(pondset::ApplicationTitle(), kTitle);
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed border";
    const QStringList names = {"Ohaus", "Vibra", "Mettler Toledo", "Sartorius", "A&D", "Simulated balance"};
    ASSERT_EQ(form.ListBox->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(form.ListBox->item(i)->text(), names[i]);
        EXPECT_FALSE(form.ListBox->item(i)->toolTip().isEmpty()) << "a hint of the models";
        EXPECT_TRUE(form.ListBox->viewport()->rect().contains(form.ListBox->visualItemRect(form.ListBox->item(i))))
            << "every make is in view without scrolling";
    }
    EXPECT_EQ(form.ListBox->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(form.ListBox->item(0)->isSelected());
    EXPECT_EQ(form.ListBox->selectedItems().size(), 1);
    EXPECT_EQ(form.BitBtn1->text(), "Install");
    EXPECT_FALSE(form.BitBtn1->icon().isNull()) << "the OK mark";
    EXPECT_TRUE(form.rect().contains(form.BitBtn1->geometry()));
}

// Each row of the list installs the build from its own folder (the folders are those of the installed tree).
// The window names the new active driver as soon as the install ends, behind its "OK!", and the next run
// starts with that make selected.
TEST_F(PondsetInstall, EachMakeIsCopiedByteIdenticalFromItsFolderThenOk)
{
    const char* folders[] = {"WOhaus", "WVibra", "WMettler", "WSartorius", "WAnd", "WSimulated"};
    for (int row = 0; row < int(std::size(folders)); ++row) {
        SCOPED_TRACE(folders[row]);
        // Only this row's folder holds a build, and its bytes differ from the active driver's.
        for (const pondset::Make& make : pondset::kMakes)
            QFile::remove(m_folders.program + make.folder + "/libpondlink.so");
        const QByteArray build = row % 2 ? m_ohaus : m_vibra;
        WriteAll(m_folders.program + folders[row] + "/libpondlink.so", build);
        QString activeAtBox;
        EXPECT_EQ(runInstall(row, nullptr, &activeAtBox), QStringList{"OK!"});
        const QString activeText = QStringLiteral("Active driver: ") + pondset::kMakes[row].name;
        EXPECT_EQ(activeAtBox, activeText);
        EXPECT_EQ(ReadAll(target()), build);
        EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"}) << "no temporary file left";
        const TForm1 next(m_folders);
        EXPECT_EQ(next.ActiveLabel->text(), activeText);
        EXPECT_EQ(next.ListBox->currentRow(), row);
        EXPECT_EQ(next.ListBox->selectedItems(), QList<QListWidgetItem*>{next.ListBox->item(row)});
    }
}

// The window names the active build and preselects its make; Ohaus when no build of the list is active.
TEST_F(PondsetInstall, TheWindowNamesTheActiveBuildAndPreselectsItsMake)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> active;
        QString text;
        int selected;
    };
    const Case cases[] = {
        {"no driver", std::nullopt, "Active driver: none", 0},
        {"a build of none of the makes", QByteArray("some other library"), "Active driver: not one of these builds",
         0},
        {"the Vibra build", m_vibra, "Active driver: Vibra", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target());
        if (c.active)
            WriteAll(target(), *c.active);
        const TForm1 form(m_folders);
        EXPECT_EQ(form.ActiveLabel->text(), c.text);
        EXPECT_EQ(form.ListBox->selectedItems(), QList<QListWidgetItem*>{form.ListBox->item(c.selected)});
    }
}

TEST_F(PondsetInstall, ASecondRunWithTheOtherMakeReplacesTheFirst)
{
    EXPECT_EQ(runInstall(1), QStringList{"OK!"});
    EXPECT_EQ(ReadAll(target()), m_vibra);
    EXPECT_EQ(runInstall(0), QStringList{"OK!"});
    EXPECT_EQ(ReadAll(target()), m_ohaus) << "a shorter file must not keep the tail of the longer one";
    EXPECT_EQ(runInstall(1), QStringList{"OK!"});
    EXPECT_EQ(ReadAll(target()), m_vibra);
}

// The copy takes the build's permission bits, whatever the umask of the shell Pondset was started from: an
// administrator's umask of 077 would otherwise leave a driver that no operator's Fallmass can load.
TEST_F(PondsetInstall, TheCopyGetsTheSourcePermissionsWhateverTheUmask)
{
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(ohausSource(), executable));
    const mode_t oldUmask = ::umask(077);
    runInstall(0);
    ::umask(oldUmask);
    constexpr int kOwnerGroupOther = 0x7077;  // the 0x0700 bits describe the current user, not the file
    EXPECT_EQ(QFile::permissions(target()) & kOwnerGroupOther, executable & kOwnerGroupOther);
}

// A failure is the last box the operator sees: "OK!" follows only a build put in place.
TEST_F(PondsetInstall, MissingBuildIsNamedAndTheOldDriverStays)
{
    runInstall(0);
    ASSERT_TRUE(QFile::remove(vibraSource()));
    bool installed = true;
    QString activeAtBox;
    EXPECT_EQ(runInstall(1, &installed, &activeAtBox),
              QStringList{ReasonText(vibraSource(), target(), QStringLiteral("Файл сборки драйвера не найден."))});
    EXPECT_FALSE(installed);
    EXPECT_EQ(activeAtBox, "Active driver: Ohaus");
    EXPECT_EQ(ReadAll(target()), m_ohaus);
    EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
}

TEST_F(PondsetInstall, NoItemSelectedSaysSoAndNotOk)
{
    bool installed = true;
    EXPECT_EQ(runInstall(-1, &installed),
              QStringList{QStringLiteral("Марка весов не выбрана.\nУстановленный драйвер не изменен.")});
    EXPECT_FALSE(installed);
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(PondsetInstall, MissingTargetFolderFailsWithTheMessageAndCreatesNothing)
{
    ASSERT_TRUE(QDir(m_folders.target).removeRecursively());
    EXPECT_EQ(runInstall(0), QStringList{ReasonText(ohausSource(), target(), "Папка не существует.")});
    EXPECT_FALSE(QFileInfo::exists(m_folders.target));
}

// A 0-byte or broken build put in place with "OK!" would leave a Fallmass that cannot start at all. A build
// is put in place only when it loads and exports the four functions Fallmass binds.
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

// Failures while reading the build or writing the driver folder, staged for real in a child process: as an
// unprivileged user (root, which the tests may run as, ignores permission bits), under a file-size limit,
// and on a full tmpfs (root only). Each names its reason and leaves the old driver's bytes and no other file.
TEST_F(PondsetInstall, WriteFailuresNameTheirReasonAndLeaveTheOldDriverWhole)
{
    enum class Trouble { UnreadableBuild, ReadOnlyFolder, FileSizeLimit, FullDisk };
    struct Case {
        const char* name;
        Trouble trouble;
        bool rights;
        QString reason;
    };
    const Case cases[] = {
        {"unreadable build", Trouble::UnreadableBuild, true, {}},
        {"read-only driver folder", Trouble::ReadOnlyFolder, true, {}},
        {"file-size limit", Trouble::FileSizeLimit, false,
         QStringLiteral("Файл слишком большой (превышен допустимый размер файла).")},
        {"full disk", Trouble::FullDisk, false, QStringLiteral("На диске нет свободного места.")},
    };
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(m_root.path(), readable | QFile::WriteOwner));
    fm::test::RowsNotRun notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTree(QString::fromUtf8(c.name).replace(' ', '-'));
        std::optional<fm::test::SmallTmpfs> disk;
        if (c.trouble == Trouble::FullDisk) {
            disk.emplace(256 * 1024);
            if (!disk->available()) {
                notRun.add(c.name, "mounting a tmpfs needs root");
                continue;
            }
            m_folders.target = QFile::decodeName(QByteArray::fromStdString(disk->path())) + "/system/";
            ASSERT_TRUE(QDir().mkpath(m_folders.target));
        }
        WriteAll(target(), m_vibra);
        fm::test::ChildLimits limits;
        switch (c.trouble) {
        case Trouble::UnreadableBuild:
            ASSERT_TRUE(QFile::setPermissions(ohausSource(), {}));
            break;
        case Trouble::ReadOnlyFolder:
            ASSERT_TRUE(QFile::setPermissions(m_folders.target, readable));
            break;
        case Trouble::FileSizeLimit:
            limits.fileSizeLimit = rlim_t(m_ohaus.size() / 2);
            break;
        case Trouble::FullDisk:
            disk->fill();
            break;
        }
        if (c.rights && ::geteuid() == 0)
            limits.user = fm::test::NobodyId;

        const QStringList entriesBefore = driverFolderEntries();
        const QString source = ohausSource(), destination = target();
        const fm::test::ChildResult result = fm::test::RunInChild(
            [&] {
                const pondset::InstallResult r = pondset::InstallDriver(source, destination, Checked(m_folders.checker));
                if (!r.succeeded())
                    throw std::runtime_error(pondset::InstallFailureMessage(source, destination, r).toStdString());
            },
            limits);
        QFile::setPermissions(m_folders.target, readable | QFile::WriteOwner);
        QFile::setPermissions(ohausSource(), QFile::ReadOwner | QFile::WriteOwner);

        ASSERT_TRUE(result.threw) << "the install reported success: " << result.message;
        EXPECT_EQ(QString::fromStdString(result.message),
                  c.rights ? RightsText(source, destination) : ReasonText(source, destination, c.reason));
        EXPECT_EQ(ReadAll(destination), m_vibra);
        EXPECT_EQ(driverFolderEntries(), entriesBefore);
    }
    notRun.report();
}

// A running Fallmass has the old library mapped; overwriting the file in place would change the code under
// its feet. The replacement must leave the mapped (old) file whole.
TEST_F(PondsetInstall, ReplacementLeavesAMappedOldDriverUnchanged)
{
    runInstall(0);
    QFile running(target());
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    const uchar* mapped = running.map(0, running.size());
    ASSERT_NE(mapped, nullptr);

    EXPECT_EQ(runInstall(1), QStringList{"OK!"});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapped), m_ohaus.size()), m_ohaus);
    EXPECT_EQ(ReadAll(target()), m_vibra);
}

// An active driver that is a symlink to one of the builds (set up by hand) is replaced by a file; writing
// through the link would overwrite that build with the other make's.
TEST_F(PondsetInstall, ASymlinkedTargetIsReplacedAndTheBuildItPointsToStaysIntact)
{
    ASSERT_TRUE(QFile::link(ohausSource(), target()));
    EXPECT_EQ(runInstall(1), QStringList{"OK!"});
    EXPECT_FALSE(QFileInfo(target()).isSymLink());
    EXPECT_EQ(ReadAll(target()), m_vibra);
    EXPECT_EQ(ReadAll(ohausSource()), m_ohaus);
}

TEST_F(PondsetInstall, ProgramFoldersOfAnyLengthAndName)
{
    const QString longName = QString(120, QChar(u'L'));
    struct Case {
        QString folder;
        int minimumTargetLength;
    };
    const Case cases[] = {
        {longName + '/' + longName + '/' + longName, 257},  // beyond a 256-character buffer
        {QStringLiteral("папка с пробелами/программа"), 0},
    };
    for (const auto& [folder, minimumTargetLength] : cases) {
        SCOPED_TRACE(folder.toStdString());
        makeTree(folder);
        ASSERT_GE(target().size(), minimumTargetLength);
        EXPECT_EQ(runInstall(1), QStringList{"OK!"});
        EXPECT_EQ(ReadAll(target()), m_vibra);
        ASSERT_TRUE(QFile::remove(vibraSource()));
        EXPECT_EQ(runInstall(1),
                  QStringList{ReasonText(vibraSource(), target(), QStringLiteral("Файл сборки драйвера не найден."))});
    }
}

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
        EXPECT_LT(Clock::now() - asked, pondset::kCheckTimeLimit) << "the close request waited for the time limit";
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
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
