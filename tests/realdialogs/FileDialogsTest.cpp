// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands at Qt's real file dialog: its filters and suffix, its question before replacing a file,
// the Russian name of the archive's place, the folder each dialog remembers across starts, and the workbook
// saved where the user chooses.
#include "RealSession.h"

#include "record/MeasureData.h"
#include "record/MeasureFiles.h"
#include "workspace/SpreadsheetApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>

#include <gtest/gtest.h>

namespace fm::test {
namespace {

TEST_F(RealSession, SaveAddsTheSuffixAsksBeforeReplacingAndOpenReadsItBack)
{
    const QString saveTitle = QStringLiteral("Save As");
    const QString runFile = file("run.dat");
    user.expect(saveTitle, [&](QWidget& w) {
        EXPECT_EQ(RealDialogs::fileTypes(w), (QStringList{QStringLiteral("Data files (*.dat)"),
                                                          QStringLiteral("Text files (*.txt)"),
                                                          QStringLiteral("All files (*)")}));
        RealDialogs::typeFileName(w, m_files.filePath(QStringLiteral("run")));
    });
    user.run([&] { click("BtnSave"); });
    ASSERT_TRUE(QFileInfo::exists(runFile)) << "the default suffix .dat is added";
    EXPECT_EQ(QFileInfo(runFile).size(), 160040);
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - run.dat"));

    // The file exists: the dialog asks before replacing it. No keeps the dialog open and the file as it
    // was; Cancel then writes nothing.
    form().Data.Count = 5;
    user.expect(saveTitle, [&](QWidget& w) { RealDialogs::typeFileName(w, runFile); });
    user.expect(saveTitle, [](QWidget& w) {
        ASSERT_NE(qobject_cast<QMessageBox*>(&w), nullptr) << "the replace question";
        RealDialogs::clickStandard(w, QDialogButtonBox::No);
    });
    user.expect(saveTitle, [](QWidget& w) { RealDialogs::clickStandard(w, QDialogButtonBox::Cancel); });
    user.run([&] { click("BtnSave"); });
    TMeasureData check{};
    {
        QFile f(runFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_EQ(f.read(reinterpret_cast<char*>(&check), sizeof check), qint64(sizeof check));
    }
    EXPECT_EQ(check.Count, 600);

    // Yes replaces it.
    user.expect(saveTitle, [&](QWidget& w) { RealDialogs::typeFileName(w, runFile); });
    user.expect(saveTitle, [](QWidget& w) { RealDialogs::clickStandard(w, QDialogButtonBox::Yes); });
    user.run([&] { click("BtnSave"); });

    FillTestExample(form().Data);
    user.expect(QStringLiteral("Open"), [&](QWidget& w) {
        EXPECT_EQ(RealDialogs::fileTypes(w),
                  (QStringList{QStringLiteral("Data Files (*.dat)"), QStringLiteral("All Files (*)")}));
        RealDialogs::typeFileName(w, runFile);
    });
    user.run([&] { click("BtnOpen"); });
    EXPECT_EQ(form().Data.Count, 5);
    EXPECT_EQ(form().SimpleChart1->Data().N, 5);
}

TEST_F(RealSession, TextExportIsChosenByItsFileType)
{
    user.expect(QStringLiteral("Save As"), [&](QWidget& w) {
        RealDialogs::typeFileName(w, file("run.txt"), QStringLiteral("Text files (*.txt)"));
    });
    user.run([&] { click("BtnSave"); });
    QFile f(file("run.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("1\t")) << "time TAB mass";
}

// The folder a file dialog shows, and the side bar's places as the user reads them.
QString shownFolder(QWidget& window)
{
    return QDir(qobject_cast<QFileDialog*>(&window)->directory()).canonicalPath();
}
QListView* sideBar(QWidget& window) { return window.findChild<QListView*>(QStringLiteral("sidebar")); }
QModelIndex sideBarPlace(QWidget& window, const QString& name)
{
    QAbstractItemModel* places = sideBar(window)->model();
    for (int row = 0; row < places->rowCount(); ++row)
        if (places->index(row, 0).data().toString() == name)
            return places->index(row, 0);
    return {};
}
// The place once the side bar shows its name: when the file system model reports a folder, Qt's side bar
// names the place after the folder again for a moment, until the dialog's own name is put back.
QModelIndex namedSideBarPlace(QWidget& window, const QString& name)
{
    // The caller sees an invalid index when the name never comes back.
    (void)QTest::qWaitFor([&] { return sideBarPlace(window, name).isValid(); }, 5000);
    return sideBarPlace(window, name);
}

TEST_F(RealSession, OpenOffersTheSeriesUnderItsRussianNameAndDialogsRememberTheirFolderAcrossStarts)
{
    const QString series = m_dataHome.filePath(QStringLiteral("fallmass/series"));
    ASSERT_TRUE(QDir().mkpath(series));
    auto archived = std::make_unique<MeasureRecord>();
    FillTestExample(archived->data);
    archived->data.Count = 7;
    SaveMeasureFile(series + QStringLiteral("/2026-12-17_14-03-22.dat"), archived->data);
    const QString elsewhere = m_files.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    SaveMeasureFile(elsewhere + QStringLiteral("/run.dat"), archived->data);

    // Nothing remembered yet: Open starts in the archive, which the side bar offers by name.
    user.expect(QStringLiteral("Open"), [&](QWidget& w) {
        EXPECT_EQ(shownFolder(w), QDir(series).canonicalPath());
        const QModelIndex place = namedSideBarPlace(w, QStringLiteral("Серии измерений"));
        ASSERT_TRUE(place.isValid()) << "the series folder in the side bar";
        EXPECT_EQ(QDir(place.data(Qt::UserRole + 1).toUrl().toLocalFile()).canonicalPath(), QDir(series).canonicalPath());
        RealDialogs::typeFileName(w, elsewhere + QStringLiteral("/run.dat"));
    });
    user.run([&] { click("BtnOpen"); });
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - run.dat"));

    // Saving keeps a folder of its own.
    const QString saved = m_files.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    user.expect(QStringLiteral("Save As"), [&](QWidget& w) {
        EXPECT_NE(shownFolder(w), QDir(elsewhere).canonicalPath());
        RealDialogs::typeFileName(w, saved + QStringLiteral("/copy.dat"));
    });
    user.run([&] { click("BtnSave"); });

    // After a new start each dialog opens where it was last used; a click on the place reaches the archive.
    restart();
    user.expect(QStringLiteral("Save As"), [&](QWidget& w) {
        EXPECT_EQ(shownFolder(w), QDir(saved).canonicalPath());
        RealDialogs::clickStandard(w, QDialogButtonBox::Cancel);
    });
    user.run([&] { click("BtnSave"); });
    user.expect(QStringLiteral("Open"), [&](QWidget& w) {
        EXPECT_EQ(shownFolder(w), QDir(elsewhere).canonicalPath());
        QListView* places = sideBar(w);
        const QModelIndex place = namedSideBarPlace(w, QStringLiteral("Серии измерений"));
        ASSERT_TRUE(place.isValid());
        QTest::mouseClick(places->viewport(), Qt::LeftButton, Qt::NoModifier, places->visualRect(place).center());
        EXPECT_EQ(shownFolder(w), QDir(series).canonicalPath());
        RealDialogs::typeFileName(w, QStringLiteral("2026-12-17_14-03-22.dat"));
    });
    user.run([&] { click("BtnOpen"); });
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - 2026-12-17_14-03-22.dat"));
    EXPECT_EQ(form().Data.Count, 7);
}

// Without a spreadsheet application "В Excel" offers to keep the workbook in a file of the user's choice.
TEST_F(RealSession, WithoutASpreadsheetApplicationTheWorkbookIsSavedWhereTheUserChooses)
{
    struct NoSpreadsheet final : SpreadsheetApps {
        NoSpreadsheet() { SetSpreadsheetApps(this); }
        ~NoSpreadsheet() override { SetSpreadsheetApps(nullptr); }
        SpreadsheetApplication find() override
        {
            throw std::runtime_error("В системе не задана программа для таблиц Excel (.xlsx).");
        }
        void open(const SpreadsheetApplication&, const QString&) override { ADD_FAILURE() << "nothing to open"; }
    } noSpreadsheet;

    user.expect(QStringLiteral("Fallmass"), [](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("В системе не задана программа для таблиц Excel")));
        EXPECT_TRUE(box->text().contains(QStringLiteral("Сохранить таблицу в файл .xlsx")));
        RealDialogs::clickStandard(w, QDialogButtonBox::Yes);
    });
    user.expect(QStringLiteral("Сохранение таблицы"), [&](QWidget& w) {
        EXPECT_EQ(RealDialogs::fileTypes(w),
                  (QStringList{QStringLiteral("Книги Excel (*.xlsx)"), QStringLiteral("Все файлы (*)")}));
        RealDialogs::typeFileName(w, file("series"));
    });
    user.run([&] { click("BtnExcel"); });
    QFile book(file("series.xlsx"));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly)) << "the suffix .xlsx is added";
    EXPECT_TRUE(book.read(2) == "PK") << "a workbook (a zip package)";

    // No keeps nothing.
    user.expect(QStringLiteral("Fallmass"), [](QWidget& w) { RealDialogs::clickStandard(w, QDialogButtonBox::No); });
    user.run([&] { click("BtnExcel"); });
}

}  // namespace
}  // namespace fm::test
