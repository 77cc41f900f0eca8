// Pondset: the window, the installation of each make into a driver folder and the failure message, run on
// temporary program folders with the messages captured.
#include "installer/DriverFiles.h"
#include "installer/HeadlessTestMode.h"
#include "installer/Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

// A stand-in library large enough to need several copy chunks, different for each make.
QByteArray FakeLibrary(char make, int size)
{
    QByteArray bytes("\x7f" "ELF", 4);
    for (int i = 0; bytes.size() < size; ++i)
        bytes.append(static_cast<char>((i * 31 + make) & 0xff));
    return bytes;
}

QString FailureText(const QString& source, const QString& target)
{
    return QStringLiteral("Не удалось скопировать файл \n") + source + "->" + target +
           QStringLiteral("!\nВозможно Вы не обладаете правами администратора.\nПопробуйте скопировать файл вручную.");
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
    QStringList runInstall(int row)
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
        return texts;
    }

    QStringList driverFolderEntries() const
    {
        return QDir(m_folders.target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_root;
    DriverFolders m_folders;
    const QByteArray m_ohaus = FakeLibrary('O', 200'000);
    const QByteArray m_vibra = FakeLibrary('V', 150'001);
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

TEST_F(PondsetInstall, TheCopyGetsTheSourcePermissions)
{
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(ohausSource(), executable));
    runInstall(0);
    constexpr int kOwnerGroupOther = 0x7077;  // the 0x0700 bits describe the current user, not the file
    EXPECT_EQ(QFile::permissions(target()) & kOwnerGroupOther, executable & kOwnerGroupOther);
}

TEST_F(PondsetInstall, MissingSourceNamesBothFullPathsThenOkAndKeepsTheOldDriver)
{
    runInstall(0);
    ASSERT_TRUE(QFile::remove(vibraSource()));
    EXPECT_EQ(runInstall(1), (QStringList{FailureText(vibraSource(), target()), "OK!"}));
    EXPECT_EQ(ReadAll(target()), m_ohaus);
    EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
}

TEST_F(PondsetInstall, NoItemSelectedOnlySaysOk)
{
    EXPECT_EQ(runInstall(-1), QStringList{"OK!"});
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(PondsetInstall, MissingTargetFolderFailsWithTheMessageAndCreatesNothing)
{
    ASSERT_TRUE(QDir(m_folders.target).removeRecursively());
    EXPECT_EQ(runInstall(0), (QStringList{FailureText(ohausSource(), target()), "OK!"}));
    EXPECT_FALSE(QFileInfo::exists(m_folders.target));
}

// Without write rights on the driver folder (a system-wide install run by a user) the copy fails with the
// message and leaves neither a partial library nor a temporary file.
TEST_F(PondsetInstall, ReadOnlyTargetFolderFailsAndLeavesTheOldDriverWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    runInstall(1);
    ASSERT_TRUE(QFile::setPermissions(m_folders.target, QFile::ReadOwner | QFile::ExeOwner));
    const QStringList texts = runInstall(0);
    QFile::setPermissions(m_folders.target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(texts, (QStringList{FailureText(ohausSource(), target()), "OK!"}));
    EXPECT_EQ(ReadAll(target()), m_vibra);
    EXPECT_EQ(driverFolderEntries(), QStringList{"libpondlink.so"});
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
        EXPECT_EQ(runInstall(1), (QStringList{FailureText(vibraSource(), target()), "OK!"}));
    }
}

// The switch the installed-tree test uses: it picks the named make, prints the messages and presses Install.
TEST_F(PondsetInstall, HeadlessTestModePicksTheMakeAndPrintsTheMessages)
{
    struct Case {
        const char* make;
        QByteArray expectedTarget;
    };
    const Case cases[] = {{"Vibra", m_vibra}, {"none", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        QFile::remove(target());
        TForm1 form(m_folders);
        std::FILE* output = std::tmpfile();
        ASSERT_NE(output, nullptr);
        qputenv(pondset::kTestInstallVariable, c.make);
        EXPECT_TRUE(pondset::ArmHeadlessTestMode(form, output));
        qunsetenv(pondset::kTestInstallVariable);
        form.show();
        EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }));

        std::rewind(output);
        QByteArray printed(4096, '\0');
        printed.resize(static_cast<qsizetype>(std::fread(printed.data(), 1, printed.size(), output)));
        std::fclose(output);
        EXPECT_EQ(printed, "Balance Drivers Config: OK!\n--\n");
        EXPECT_EQ(ReadAll(target()), c.expectedTarget);
    }
    TForm1 untouched(m_folders);
    EXPECT_FALSE(pondset::ArmHeadlessTestMode(untouched));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
