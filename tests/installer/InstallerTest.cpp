// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset: the window, the check and installation of each make's build into a driver folder and the failure
// messages, run on temporary program folders with the messages captured. The builds are real shared
// libraries made for the tests; write failures are real (an unprivileged user, a file-size limit, a full
// tmpfs as root), each staged in a child process.
#include "installer/DriverFiles.h"
#include "installer/Messages.h"
#include "installer/Unit1.h"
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

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pondset::DriverFolders;
using pondset::TForm1;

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

// A program folder with both makes' builds and an empty target folder, and a form that records its messages.
class PondsetInstall : public ::testing::Test {
protected:
    void SetUp() override { makeTree(QStringLiteral("program")); }

    void makeTree(const QString& relativeProgramFolder)
    {
        ASSERT_TRUE(m_root.isValid());
        // A target folder of its own, so its listing shows exactly what the copy left there.
        const QString program = m_root.path() + '/' + relativeProgramFolder;
        m_folders = {program + '/', program + "-system/"};
        ASSERT_TRUE(QDir().mkpath(m_folders.program + "WOhaus"));
        ASSERT_TRUE(QDir().mkpath(m_folders.program + "WVibra"));
        ASSERT_TRUE(QDir().mkpath(m_folders.target));
        WriteAll(ohausSource(), m_ohaus);
        WriteAll(vibraSource(), m_vibra);
    }

    QString ohausSource() const { return m_folders.program + "WOhaus/libpondlink.so"; }
    QString vibraSource() const { return m_folders.program + "WVibra/libpondlink.so"; }
    QString target() const { return m_folders.target + "libpondlink.so"; }

    // One run of the program: the window opens, the operator picks a row (-1: none) and presses Install.
    QStringList runInstall(int row, bool* installed = nullptr)
    {
        TForm1 form(m_folders);
        QStringList texts;
        form.setMessageSink([&texts](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, kTitle);
            texts << text;
        });
        form.show();
        if (row < 0)
            form.ListBox->clearSelection();
        else
            form.ListBox->setCurrentRow(row);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << "the window closes after every attempt";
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

TEST(PondsetWindow, HasTheLayoutAndStartsWithOhausSelected)
{
    TForm1 form(pondset::FoldersOf(QDir::tempPath()));
    EXPECT_EQ(form.windowTitle(), kTitle);
    EXPECT_EQ(pondset::ApplicationTitle(), kTitle);
    EXPECT_EQ(form.size(), QSize(201, 191));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed border";
    EXPECT_EQ(form.ListBox->geometry(), QRect(8, 8, 185, 145));
    ASSERT_EQ(form.ListBox->count(), 2);
    EXPECT_EQ(form.ListBox->item(0)->text(), "Ohaus");
    EXPECT_EQ(form.ListBox->item(1)->text(), "Vibra");
    EXPECT_EQ(form.ListBox->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(form.ListBox->item(0)->isSelected());
    EXPECT_FALSE(form.ListBox->item(1)->isSelected());
    EXPECT_EQ(form.BitBtn1->geometry(), QRect(48, 160, 105, 25));
    EXPECT_EQ(form.BitBtn1->text(), "Install");
    EXPECT_FALSE(form.BitBtn1->icon().isNull()) << "the OK mark";
}

TEST_F(PondsetInstall, EachMakeIsCopiedByteIdenticalThenOk)
{
    struct Case {
        int row;
        QByteArray expected;
    };
    const Case cases[] = {{0, m_ohaus}, {1, m_vibra}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        QFile::remove(target());
        EXPECT_EQ(runInstall(c.row), QStringList{"OK!"});
        EXPECT_EQ(ReadAll(target()), c.expected);
        EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"}) << "no temporary file left";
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

TEST_F(PondsetInstall, MissingBuildIsNamedThenOkAndTheOldDriverStays)
{
    runInstall(0);
    ASSERT_TRUE(QFile::remove(vibraSource()));
    bool installed = true;
    EXPECT_EQ(runInstall(1, &installed),
              (QStringList{ReasonText(vibraSource(), target(), QStringLiteral("Файл сборки драйвера не найден.")),
                           "OK!"}));
    EXPECT_FALSE(installed);
    EXPECT_EQ(ReadAll(target()), m_ohaus);
    EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
}

TEST_F(PondsetInstall, NoItemSelectedOnlySaysOk)
{
    bool installed = true;
    EXPECT_EQ(runInstall(-1, &installed), QStringList{"OK!"});
    EXPECT_FALSE(installed);
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(PondsetInstall, MissingTargetFolderFailsWithTheMessageAndCreatesNothing)
{
    ASSERT_TRUE(QDir(m_folders.target).removeRecursively());
    EXPECT_EQ(runInstall(0), (QStringList{ReasonText(ohausSource(), target(), "Папка не существует."), "OK!"}));
    EXPECT_FALSE(QFileInfo::exists(m_folders.target));
}

// A 0-byte or broken build used to be installed with "OK!", and Fallmass then could not start at all. A build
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
         "в библиотеке нет функции GetWRes"},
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
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].startsWith(FailureText(ohausSource(), target(), "Файл сборки драйвера поврежден: ")))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(c.reason)) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(".\nУстановленный драйвер не изменен.")) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "OK!");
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTree(QString::fromUtf8(c.name).replace(' ', '-'));
        std::optional<fm::test::SmallTmpfs> disk;
        if (c.trouble == Trouble::FullDisk) {
            disk.emplace(256 * 1024);
            if (!disk->available()) {
                std::cout << "full disk: not staged (mounting a tmpfs needs root)\n";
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
                const pondset::InstallResult r = pondset::InstallDriver(source, destination);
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
                  (QStringList{ReasonText(vibraSource(), target(), QStringLiteral("Файл сборки драйвера не найден.")),
                               "OK!"}));
    }
}

// Pondset's exit status, through the program the installed-tree test runs (it ends as Pondset does): 0 only
// after a successful install, so a failed one can be told from a script; "OK!" is shown either way.
TEST_F(PondsetInstall, ExitStatusIsZeroOnlyAfterASuccessfulInstall)
{
    const QString activeDriver = m_folders.program + "libpondlink.so";
    const QByteArray ok = "Balance Drivers Config: OK!\n--\n";
    struct Case {
        const char* make;
        bool removeBuild;
        int status;
    };
    const Case cases[] = {{"Vibra", false, 0}, {"none", false, 1}, {"Ohaus", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        if (c.removeBuild) {
            ASSERT_TRUE(QFile::remove(ohausSource()));
        }
        QProcess pondset;
        pondset.start(QStringLiteral(PONDSET_DRIVER_TEST), {m_folders.program, QString::fromUtf8(c.make)});
        ASSERT_TRUE(pondset.waitForFinished(60000));
        EXPECT_EQ(pondset.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pondset.exitCode(), c.status);
        const QByteArray printed = pondset.readAllStandardOutput();
        if (c.removeBuild) {
            EXPECT_TRUE(printed.startsWith("Balance Drivers Config: Не удалось скопировать файл") &&
                        printed.endsWith("--\n" + ok))
                << printed.toStdString();
        } else {
            EXPECT_EQ(printed, ok);
        }
        EXPECT_EQ(ReadAll(activeDriver), m_vibra) << "installed by the first run, kept by the others";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
