// SPDX-License-Identifier: GPL-3.0-or-later
// Pondset: the window, the installation of each make's build into a driver folder and the failure messages,
// run on temporary program folders with the messages captured. The builds are real shared libraries made for
// the tests; write failures are real (an unprivileged user, a file-size limit, a full tmpfs as root), each
// staged in a child process. The trial load's own cases are in TrialLoadTest.cpp, Pondset as a process and
// installs that meet each other in PondsetRunsTest.cpp.
#include "PondsetInstall.h"
#include "installer/Messages.h"
#include "support/FailingDisk.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace pondsettest;

TEST(PondsetWindow, OffersTheSixMakesWithHintsAndStartsWithOhausSelected)
{
    TForm1 form(pondset::FoldersOf(QDir::tempPath()));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), PondsetTitle);
    EXPECT_EQ(pondset::ApplicationTitle(), PondsetTitle);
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
        for (const pondset::Make& make : pondset::Makes)
            QFile::remove(m_folders.program + make.folder + "/libpondlink.so");
        const QByteArray build = row % 2 ? m_ohaus : m_vibra;
        WriteAll(m_folders.program + folders[row] + "/libpondlink.so", build);
        QString activeAtBox;
        EXPECT_EQ(runInstall(row, nullptr, &activeAtBox), QStringList{"OK!"});
        const QString activeText = QStringLiteral("Active driver: ") + pondset::Makes[row].name;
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
    constexpr int OwnerGroupOther = 0x7077;  // the 0x0700 bits describe the current user, not the file
    EXPECT_EQ(QFile::permissions(target()) & OwnerGroupOther, executable & OwnerGroupOther);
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

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
