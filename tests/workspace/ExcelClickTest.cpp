// SPDX-License-Identifier: GPL-3.0-or-later
// "В Excel" in the main window: the workbook it hands to the spreadsheet application, the desktop lookup,
// and the failures that must end in the error box with nothing else done.
#include "support/InEnglish.h"
#include "support/WorkbookReader.h"
#include "support/ScriptedPrompts.h"
#include "support/VisibleTexts.h"

#include "chart/windows/SimpleChart.h"
#include "prompts/Prompts.h"
#include "workspace/SpreadsheetApp.h"
#include "workspace/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using fm::test::ExpectSeriesRows;
using fm::test::ReadBack;
using fm::test::ScriptedPrompts;

// Stands in for the desktop: an application that records what it was asked to open, or none at all.
class FakeSpreadsheetApps final : public fm::SpreadsheetApps {
public:
    // Registration is global, so only one fake can be active at a time, and it must outlive the
    // commands that use it. The destructor takes the registration back, so later tests do not
    // reach a destroyed object.
    FakeSpreadsheetApps() { fm::SetSpreadsheetApps(this); }
    ~FakeSpreadsheetApps() override { fm::SetSpreadsheetApps(nullptr); }

    // The two switches choose where an export fails: installed makes find() throw, starts makes
    // open() throw after a successful find().
    bool installed = true;
    bool starts = true;
    int lookups = 0;
    std::vector<QString> opened;

    fm::SpreadsheetApplication find() override
    {
        ++lookups;
        // The tests look for the start of this text in the question put to the user, so the two
        // must change together.
        if (!installed)
            throw std::runtime_error("В системе не задана программа для таблиц Excel (.xlsx).");
        // FilePlaceholder marks the argument whose place the workbook's path takes.
        return {QStringLiteral("Fake Calc"), QStringLiteral("/usr/bin/fakecalc"), {fm::FilePlaceholder}};
    }
    void open(const fm::SpreadsheetApplication&, const QString& workbook) override
    {
        // Throws before recording, so opened lists only the workbooks whose application did start.
        if (!starts)
            throw std::runtime_error("Не удается запустить программу для таблиц Excel \"Fake Calc\".");
        opened.push_back(workbook);
    }
};

// Points the temporary folder at a folder of the test's own for one test.
class ScopedTempFolder {
public:
    // m_old is read in the initialiser list, before the body overwrites the variable. Qt's
    // temporary path follows TMPDIR on Unix. Objects may be nested: the inner one gives back the
    // folder the outer one had set.
    explicit ScopedTempFolder(const QString& path) : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", path.toLocal8Bit()); }
    ~ScopedTempFolder() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

// Fixture around a complete main window whose prompts, spreadsheet application and temporary
// folder are all under the test's control. A test sets the switches and queues the answers first,
// calls exportSeries, then looks at what was opened, asked and left on disk.
class ExcelClick : public ::testing::Test {
protected:
    // Row counts and indices in the tests assume that a new window holds the 600-sample example; a
    // fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(m_form.Data.Count, 600); }

    // Goes through fm::Guarded, so a failed export shows up as an entry in m_prompts.messages
    // instead of an exception leaving the test.
    void exportSeries() { fm::Guarded([this] { m_form.ExcelClick(); }); }
    QStringList tempFiles() const { return QDir(m_temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    std::unique_ptr<MeasureRecord> snapshot()
    {
        auto copy = std::make_unique<MeasureRecord>();
        copy->data = m_form.Data;
        return copy;
    }
    // Record, chart and title as they were.
    void expectUnchanged(const MeasureRecord& before, const std::vector<double>& shownMass, const QString& title)
    {
        // Comparing bytes covers the whole record, samples beyond Count included, and a NaN
        // matches itself here, which it would not with ==.
        EXPECT_EQ(std::memcmp(&m_form.Data, &before.data, sizeof(TMeasureData)), 0);
        EXPECT_EQ(m_form.SimpleChart1->Data().Y, shownMass);
        EXPECT_EQ(m_form.windowTitle(), title);
    }

    // The order of these members matters. Prompts, applications and the temporary folder exist
    // before the window is built and are destroyed after it, and m_tempFolder needs the path of
    // m_temp, so it comes after it.
    ScriptedPrompts m_prompts;
    FakeSpreadsheetApps m_apps;
    QTemporaryDir m_temp;
    ScopedTempFolder m_tempFolder{m_temp.path()};
    TForm1 m_form;
};

TEST_F(ExcelClick, TestExampleOpensANewWorkbookWithRows2To601)
{
    exportSeries();
    EXPECT_TRUE(m_prompts.messages.empty());
    ASSERT_EQ(m_apps.opened.size(), 1u);
    const QString workbook = m_apps.opened[0];
    // Shows that the export took its folder from TMPDIR, which the other tests rely on when they
    // check that no file is left behind.
    EXPECT_EQ(QFileInfo(workbook).absolutePath(), QDir(m_temp.path()).absolutePath());
    EXPECT_TRUE(workbook.endsWith(QStringLiteral(".xlsx")));
    ExpectSeriesRows(ReadBack(workbook), 600, TimeSeries(m_form.Data), MassSeries(m_form.Data));
}

TEST_F(ExcelClick, EveryExportIsANewFileAndNothingIsOverwritten)
{
    exportSeries();
    // An empty series still gives a workbook, one without sample rows; no series pointers are
    // needed to check it.
    m_form.Data.Count = 0;
    exportSeries();
    ASSERT_EQ(m_apps.opened.size(), 2u);
    EXPECT_NE(m_apps.opened[0], m_apps.opened[1]);
    // Read only after the second export, so this also shows the first file was left alone: one
    // header row and 600 samples.
    EXPECT_EQ(ReadBack(m_apps.opened[0]).rows.size(), 601u);
    ExpectSeriesRows(ReadBack(m_apps.opened[1]), 0, nullptr, nullptr);
}

// Ticks run between rows: the row count stays as it was at the start, each row shows its sample as it is
// when that row is written.
TEST_F(ExcelClick, TicksDuringTheExportChangeRowsNotYetWrittenButNotTheRowCount)
{
    // A zero timer fires only when events are processed, and nothing here does that before the
    // export, so the change lands while rows are being written. It alters the last sample and
    // appends a 601st.
    QTimer::singleShot(0, &m_form, [this] {
        m_form.Data.Mass[599] = 42.0;
        m_form.Data.Time[600] = 601.0;
        m_form.Data.Count = 601;
    });
    exportSeries();
    ASSERT_EQ(m_apps.opened.size(), 1u);
    const auto book = ReadBack(m_apps.opened[0]);
    ASSERT_EQ(book.rows.size(), 601u);
    // Row 0 is the header, so rows[600] is sample 599 and column 1 its mass. The new value is
    // there, while the size of 601 shows that the appended sample was not taken in.
    EXPECT_EQ(book.rows[600][1], fm::test::Cell(42.0));
}

// Without an application the reason comes as a question offering to save the workbook; No does nothing.
TEST_F(ExcelClick, NoSpreadsheetApplicationAsksAndNoDoesNothingElse)
{
    m_apps.installed = false;
    const auto before = snapshot();
    const std::vector<double> shown = m_form.SimpleChart1->Data().Y;
    const QString title = m_form.windowTitle();
    // Answers are queued before the command runs; false stands for No.
    m_prompts.yesNo = {false};
    exportSeries();
    EXPECT_TRUE(m_prompts.messages.empty());
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_EQ(m_prompts.questions[0].caption, QStringLiteral("Fallmass"));
    EXPECT_TRUE(m_prompts.questions[0].text.startsWith(QStringLiteral("В системе не задана программа для таблиц Excel")));
    EXPECT_TRUE(m_prompts.questions[0].text.contains(QStringLiteral("Сохранить таблицу в файл .xlsx")));
    EXPECT_TRUE(m_prompts.fileDialogs.empty());
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
    expectUnchanged(*before, shown, title);
}

// Yes: the workbook goes where the user chooses, whole; Cancel in the dialog writes nothing.
TEST_F(ExcelClick, NoSpreadsheetApplicationSavesTheWorkbookWhereTheUserChooses)
{
    m_apps.installed = false;
    QTemporaryDir chosen;
    const QString path = chosen.filePath(QStringLiteral("series.xlsx"));
    // Two exports follow. Both questions get Yes, then the first file dialog returns a path and
    // the second is cancelled.
    m_prompts.yesNo = {true, true};
    m_prompts.saveFiles = {path, std::nullopt};
    exportSeries();
    exportSeries();
    EXPECT_TRUE(m_prompts.messages.empty());
    ASSERT_EQ(m_prompts.fileDialogs.size(), 2u);
    const fm::FileDialogSpec& dialog = m_prompts.fileDialogs[0];
    EXPECT_EQ(dialog.title, QStringLiteral("Сохранение таблицы"));
    EXPECT_EQ(dialog.filters, (QStringList{QStringLiteral("Книги Excel (*.xlsx)"), QStringLiteral("Все файлы (*)")}));
    EXPECT_EQ(dialog.defaultSuffix, QStringLiteral("xlsx"));
    EXPECT_EQ(dialog.folderKind, QStringLiteral("workbook"));
    ExpectSeriesRows(ReadBack(path), 600, TimeSeries(m_form.Data), MassSeries(m_form.Data));
    // Hidden files are listed too, so a partly written file left beside the workbook would fail
    // the test. Running after the cancelled export, it also shows that Cancel added nothing.
    EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("series.xlsx")});
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_TRUE(m_apps.opened.empty());
}

// A workbook that cannot be written is the error box, and the file of that name stays as it was.
TEST_F(ExcelClick, WorkbookSavedInsteadThatFailsKeepsTheOldFile)
{
    m_apps.installed = false;
    QTemporaryDir chosen;
    const QString path = chosen.filePath(QStringLiteral("series.xlsx"));
    {
        // The inner scope closes the file, which puts its text on disk before the export tries to
        // replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    m_form.Data.Mass[10] = std::numeric_limits<double>::quiet_NaN();  // as a damaged file may hold
    m_prompts.yesNo = {true};
    m_prompts.saveFiles = {path};
    exportSeries();
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].icon, fm::MessageIcon::Error);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old bytes are intact although the user had chosen this very name, so a failed export
    // must not truncate the target first.
    EXPECT_EQ(old.readAll(), QByteArray("old workbook"));
    EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("series.xlsx")});
}

TEST_F(ExcelClick, ApplicationThatDoesNotStartShowsTheMessageAndLeavesNoFile)
{
    // The lookup succeeds and only the start fails. That gives an error box, not the offer to
    // save, and the workbook meant for the application must be gone from the temporary folder.
    m_apps.starts = false;
    exportSeries();
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].icon, fm::MessageIcon::Error);
    EXPECT_TRUE(m_prompts.messages[0].text.contains(QStringLiteral("Не удается запустить программу")));
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
}

TEST_F(ExcelClick, UnwritableTemporaryFolderGivesTheErrorBoxAndStartsNothing)
{
    // Folders no one can write in, root included: one below a plain file, and /proc.
    const QString blocker = m_temp.filePath(QStringLiteral("plain-file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A path below a plain file cannot be a folder, and /proc takes no new files even from root,
    // so the test does not depend on the user it runs as.
    for (const QString& folder : {blocker + QStringLiteral("/tmp"), QStringLiteral("/proc")}) {
        SCOPED_TRACE(folder.toStdString());
        // Without this the second pass would still count the first pass's message.
        m_prompts.clear();
        ScopedTempFolder unwritable(folder);
        const auto before = snapshot();
        exportSeries();
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].icon, fm::MessageIcon::Error);
        // Only the stem of the Russian word is matched, so its grammatical ending may vary.
        EXPECT_TRUE(m_prompts.messages[0].text.contains(QStringLiteral("временн")))
            << m_prompts.messages[0].text.toStdString();
        EXPECT_TRUE(m_prompts.messages[0].text.contains(QDir::toNativeSeparators(folder)))
            << m_prompts.messages[0].text.toStdString();
        EXPECT_TRUE(m_apps.opened.empty());
        EXPECT_EQ(std::memcmp(&m_form.Data, &before->data, sizeof(TMeasureData)), 0);
    }
}

TEST_F(ExcelClick, FailureWhileWritingGivesTheErrorBoxAndStartsNothing)
{
    // Sample 10 belongs in sheet row 12, below the header and ten good rows, so the failure comes
    // from the data and not from the folder. Nothing may remain of the unfinished workbook.
    m_form.Data.Mass[10] = std::numeric_limits<double>::quiet_NaN();  // as a damaged file may hold
    exportSeries();
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].icon, fm::MessageIcon::Error);
    EXPECT_TRUE(m_apps.opened.empty());
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();
}

// Checks how an Exec line becomes a program and its arguments. The first file code becomes the
// placeholder and further ones are dropped, so "calc %F %U" yields one argument; with no file code
// the placeholder goes at the end. %c turns into the name passed as second parameter, %i and %k
// vanish, and %% is a plain percent sign. Quotes keep spaces together, with \" inside them as a
// literal quote.
TEST(DesktopExec, CommandLinesOfDesktopEntries)
{
    const QString F = fm::FilePlaceholder;
    const struct {
        const char* exec;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"libreoffice --calc %U", "libreoffice", {"--calc", F}},
        {"gnumeric %f", "gnumeric", {F}},
        {"/opt/calc/bin/calc", "/opt/calc/bin/calc", {F}},
        {"calc %F %U", "calc", {F}},
        {"calc --name=%c %i %k %u", "calc", {"--name=x", F}},
        {"\"/opt/My Calc/calc\" --title \"a \\\"b\\\"\" %f", "/opt/My Calc/calc", {"--title", "a \"b\"", F}},
        {"calc 100%% %f", "calc", {"100%", F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        const fm::SpreadsheetApplication app = fm::ParseDesktopExec(QString::fromUtf8(c.exec), QStringLiteral("x"));
        EXPECT_EQ(app.program, QString::fromUtf8(c.program));
        EXPECT_EQ(app.arguments, c.arguments);
    }
    // A blank line names no program and an unclosed quote has no end; both are refused with an
    // exception.
    EXPECT_THROW(fm::ParseDesktopExec(QStringLiteral("  "), QStringLiteral("x")), std::runtime_error);
    EXPECT_THROW(fm::ParseDesktopExec(QStringLiteral("\"calc %f"), QStringLiteral("x")), std::runtime_error);
}

// The desktop's own lookup (xdg-mime and the .desktop entry), on a desktop set up in a folder of the test.
class DesktopLookup : public ::testing::Test {
protected:
    // Clears the variables that tell xdg-mime which desktop is running, then points the XDG
    // folders into m_root. The system folder stays empty, so applications installed on the machine
    // cannot be found; unset variables would fall back to the standard system folders.
    void SetUp() override
    {
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS"}) {
            // Saved before it is cleared, with a flag because qgetenv returns an empty array both
            // for an unset variable and for an empty one.
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        const QString root = m_root.path();
        QDir(root).mkpath(QStringLiteral("config"));
        QDir(root).mkpath(QStringLiteral("data/applications"));
        QDir(root).mkpath(QStringLiteral("system"));
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/system")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", (root + QStringLiteral("/system")).toLocal8Bit());
    }
    void TearDown() override
    {
        // A variable that was not set is removed again instead of being left empty.
        for (const auto& [name, value, set] : m_saved)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    void write(const QString& relative, const QByteArray& text)
    {
        QFile f(m_root.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Makes the given entry the default for the .xlsx MIME type. The list is rewritten whole, so
    // the last call decides.
    void makeDefault(const QByteArray& desktopId)
    {
        write(QStringLiteral("config/mimeapps.list"),
              "[Default Applications]\n"
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=" + desktopId + "\n");
    }

    QTemporaryDir m_root;
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

TEST_F(DesktopLookup, FindsTheDefaultApplicationsProgram)
{
    // The second group has an Exec of its own, which must not replace the one in [Desktop Entry].
    // The bare name sh has to come back as an absolute path.
    write(QStringLiteral("data/applications/fakecalc.desktop"),
          "[Desktop Entry]\nType=Application\nName=Fake Calc\nExec=sh -c true --calc %U\n"
          "[Desktop Action New]\nExec=nothing\n");
    makeDefault("fakecalc.desktop");
    const fm::SpreadsheetApplication app = fm::SpreadsheetApp().find();
    EXPECT_EQ(app.name, QStringLiteral("Fake Calc"));
    EXPECT_TRUE(QFileInfo(app.program).isAbsolute()) << app.program.toStdString();
    EXPECT_EQ(QFileInfo(app.program).fileName(), QStringLiteral("sh"));
    EXPECT_EQ(app.arguments, (QStringList{"-c", "true", "--calc", fm::FilePlaceholder}));
}

// The whole command on the desktop's lookup: the application is started with the workbook as its argument.
TEST_F(DesktopLookup, ExportStartsTheApplicationOnTheWorkbook)
{
    const QString script = m_root.filePath(QStringLiteral("fakecalc.sh"));
    const QString copy = m_root.filePath(QStringLiteral("opened.xlsx"));
    // Copies the file it is given, then renames the copy: opened.xlsx appears complete or not at all.
    write(QStringLiteral("fakecalc.sh"),
          "#!/bin/sh\nd=$(dirname \"$0\")\ncp \"$1\" \"$d/copying\" && mv \"$d/copying\" \"$d/opened.xlsx\"\n");
    // The script needs the execute permission to be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(QStringLiteral("data/applications/fakecalc.desktop"),
          "[Desktop Entry]\nType=Application\nName=Fake Calc\nExec=" + script.toLocal8Bit() + " %f\n");
    makeDefault("fakecalc.desktop");

    QDir(m_root.path()).mkpath(QStringLiteral("tmp"));
    ScopedTempFolder temp(m_root.filePath(QStringLiteral("tmp")));  // the workbook is left there
    ScriptedPrompts prompts;
    TForm1 form;
    fm::Guarded([&] { form.ExcelClick(); });
    EXPECT_TRUE(prompts.messages.empty());
    // The application runs as a separate process, so the copy may appear after ExcelClick has
    // returned; the wait ends as soon as the file exists, or fails after 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(copy); }, 20000));
    ExpectSeriesRows(ReadBack(copy), 600, TimeSeries(form.Data), MassSeries(form.Data));
}

TEST_F(DesktopLookup, MissingApplicationIsAReadableError)
{
    const struct {
        const char* name;
        QByteArray defaultId;  // empty: no default set
        QByteArray entry;      // written as fakecalc.desktop when not empty
    } cases[] = {
        {"no default", "", ""},
        {"default without its entry", "gone.desktop", ""},
        {"entry whose program is missing", "fakecalc.desktop",
         "[Desktop Entry]\nType=Application\nName=Fake Calc\nExec=fallmass-no-such-program %f\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote, so that each case sees only its own default and
        // entry. A file that is not there is no problem: remove() just returns false.
        QFile::remove(m_root.filePath(QStringLiteral("config/mimeapps.list")));
        QFile::remove(m_root.filePath(QStringLiteral("data/applications/fakecalc.desktop")));
        if (!c.defaultId.isEmpty())
            makeDefault(c.defaultId);
        if (!c.entry.isEmpty())
            write(QStringLiteral("data/applications/fakecalc.desktop"), c.entry);
        try {
            fm::SpreadsheetApp().find();
            ADD_FAILURE() << "found an application";
        } catch (const std::runtime_error& e) {
            // The three reasons differ, but each message has to contain this phrase.
            EXPECT_NE(std::string(e.what()).find("для таблиц Excel"), std::string::npos) << e.what();
        }
    }
}

// Under English: why no application opens the workbook, the offer to save it instead and its file dialog.
TEST_F(DesktopLookup, WithoutAnApplicationTheOfferToSaveItIsInEnglish)
{
    // Installed before the window is built, so the window's own texts are created in English too.
    fm::test::InEnglish english;
    ScriptedPrompts prompts;
    TForm1 form;
    prompts.yesNo = {true};
    // The file dialog is cancelled: only its wording matters here, and no workbook is saved.
    prompts.saveFiles = {std::nullopt};
    fm::Guarded([&] { form.ExcelClick(); });
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(prompts.questions.size(), 1u);
    const QString question = prompts.questions[0].text;
    EXPECT_FALSE(fm::test::HasCyrillic(question)) << question.toStdString();
    // Only the closing offer is compared in full; the reason in front of it just has to be free of
    // Cyrillic.
    EXPECT_TRUE(question.endsWith(QStringLiteral("\n\nSave the table to an .xlsx file, to open it in a spreadsheet "
                                                 "application later or on another computer?")))
        << question.toStdString();
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts.fileDialogs[0].title, QStringLiteral("Save table"));
    EXPECT_EQ(prompts.fileDialogs[0].filters, (QStringList{"Excel workbooks (*.xlsx)", "All files (*)"}));
}

}  // namespace
