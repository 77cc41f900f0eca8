// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, its controls and commands, files through the dialogs, and closing.
#include "WorkspaceFixture.h"
#include "support/FailingDisk.h"

#include "record/MeasureFiles.h"
#include "workspace/About.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace fm::test {
namespace {

using MainWindow = Workspace;

// The items of a menu or toolbar as captions, "-" for a separator.
QStringList captions(const QList<QAction*>& actions, bool tips)
{
    // With tips set the tooltip is taken, as for the toolbar, otherwise the text, as for the
    // menus. Separators are sorted out first, so their own text never gets into the list.
    QStringList list;
    for (QAction* a : actions)
        list << (a->isSeparator() ? QStringLiteral("-") : tips ? a->toolTip() : a->text());
    return list;
}

// Checks the window as the program leaves it after creation, before any command: the test curve is
// in the record and in the chart, and polling is off.
TEST_F(MainWindow, StartsMaximizedWithTheTestCurveAndTitle)
{
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
    // The window state is a set of flags, so the maximized bit is tested by itself.
    EXPECT_TRUE(form().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(data().Count, 600);
    EXPECT_EQ(form().SimpleChart1->Data().N, 600);
    EXPECT_EQ(form().SimpleChart1->Data().Y[599], data().Mass[599]);
    EXPECT_FALSE(form().Timer1->isActive());
    // In milliseconds: agrees with the 1 s that SpinEdit1 shows at start.
    EXPECT_EQ(form().Timer1->interval(), 1000);
    EXPECT_EQ(form().SpinEdit1->minimum(), 1);
    EXPECT_EQ(form().SpinEdit1->maximum(), 30);
    EXPECT_EQ(form().SpinEdit1->value(), 1);
    EXPECT_EQ(form().Label1->text(), "Интервал опроса, с");
    EXPECT_TRUE(form().StatusBar1->currentMessage().isEmpty());
    // isHidden() and not !isVisible(): a child of a window not yet shown is invisible anyway,
    // while isHidden() tells whether the mark itself was hidden.
    EXPECT_TRUE(form().SimulationMark->isHidden()) << "the recording balance is no simulation";
    EXPECT_EQ(QCoreApplication::applicationName(), "Fallmass");

    const TSimpleChart& c = *form().SimpleChart1;
    EXPECT_EQ(c.SCXDrawingMode(), TSCXDrawing::ByTime);
    EXPECT_EQ(c.SCYDrawingMode(), TSCYDrawing::ByFixed);
    EXPECT_EQ(c.SCDrawingMode(), TSCDrawing::ByMultiLine);
    EXPECT_TRUE(c.SCDrawingModeChange());
    EXPECT_TRUE(c.SCDrawingDiff());
    EXPECT_TRUE(c.SCXYWindowShowing());
    EXPECT_TRUE(c.SCMstShowing());
    EXPECT_FALSE(c.SCDrawPoints());
    EXPECT_EQ(c.SCXTitle(), "t, mm:ss");
    EXPECT_EQ(c.SCYTitle(), "M, g");
    EXPECT_TRUE(c.SCDrawingTimeLine());
    EXPECT_TRUE(c.SCGridLinesChange());
}

TEST_F(MainWindow, WindowsAreCreatedOnceAndAttached)
{
    const FallmassWindows& w = form().windows();
    EXPECT_NE(w.DlgCalcParam, nullptr);
    EXPECT_NE(w.DlgCalcResult, nullptr);
    EXPECT_NE(w.ViewCalcDlg, nullptr);
    EXPECT_NE(w.GraphDlg, nullptr);
    EXPECT_NE(w.CaseDlg, nullptr);
    // Asserted, not just expected, because the next line goes through the pointer.
    ASSERT_NE(w.AboutBox, nullptr);
    EXPECT_FALSE(w.AboutBox->isVisible());
}

TEST_F(MainWindow, MenuAndToolbarHaveTheCaptionsInOrderAndNothingIsDisabled)
{
    // Captions are gathered menu by menu and compared as whole lists, so a missing, additional or
    // misplaced item or separator fails the test.
    QStringList menus;
    QList<QStringList> items;
    for (QAction* top : form().menuBar()->actions()) {
        menus << top->text();
        items << captions(top->menu()->actions(), false);
    }
    EXPECT_EQ(menus, (QStringList{"Файл", "Данные", "Сервис", "Помощь"}));
    // The lines below index the list up to 3, so a wrong number of menus has to stop the test
    // here.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], (QStringList{"Открыть", "Текущая серия", "Сохранить", "-", "Выход"}));
    EXPECT_EQ(items[1], (QStringList{"Тарирование", "Старт", "Стоп"}));
    EXPECT_EQ(items[2], (QStringList{"Выбор интервала", "Сглаживание сплайном", "Тестовый пример", "Расчет", "Размер по кривой",
                                       "В Excel"}));
    EXPECT_EQ(items[3], (QStringList{"О программе"}));
    // The toolbar has no button for "Текущая серия", "Выход" and "Размер по кривой"; these are in
    // the menus only.
    EXPECT_EQ(captions(form().ToolBar1->actions(), true),
              (QStringList{"Открыть", "Сохранить", "-", "Тарирование", "Старт", "Стоп", "-", "Выбор интервала",
                           "Сглаживание сплайном", "Тестовый пример", "Расчет", "В Excel", "-", "О программе"}));

    // Object names, by which findChild looks the buttons up here and in the other tests; renaming
    // a button in the window breaks them.
    const char* buttons[] = {"BtnOpen", "BtnSave", "BtnTare", "BtnGoACP", "BtnStopACP", "BtnChoiceInterval",
                             "BtnSplineSmooth", "BtnTest", "BtnCalc", "BtnExcel", "BtnAbout"};
    // Holds one hash per picture. Equal pictures give equal hashes and fall together in the set,
    // so two buttons with the same icon would leave 10 entries instead of 11.
    QSet<qint64> pictures;
    for (const char* name : buttons) {
        auto* button = form().ToolBar1->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
        // QIcon may return a smaller pixmap than the one asked for, so the size is checked too.
        const QPixmap picture = button->defaultAction()->icon().pixmap(16, 16);
        EXPECT_EQ(picture.size(), QSize(16, 16)) << name;
        const QImage image = picture.toImage();
        pictures.insert(qint64(qHashBits(image.constBits(), size_t(image.sizeInBytes()))));
    }
    EXPECT_EQ(pictures.size(), 11) << "eleven different pictures";
    for (QAction* top : form().menuBar()->actions())
        for (QAction* item : top->menu()->actions())
            if (!item->isSeparator()) {
                // Separators are left out above, as they have no icon to check.
                EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
                EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
            }
}

// Saves the test curve, spoils the record, the chart and the title, and then opens the same file,
// which must bring all three back.
TEST_F(MainWindow, SaveAndOpenGoThroughTheDialogsAndSetTheTitle)
{
    QTemporaryDir dir;
    // The extension is in capitals on purpose: such a file is still written as a data file, and
    // the title keeps the name as it was given.
    const QString file = dir.filePath("run1.DAT");
    prompts.saveFiles.push_back(file);
    form().findChild<QToolButton*>("BtnSave")->click();
    EXPECT_EQ(form().windowTitle(), "Fallmass - run1.DAT");
    // The file holds the whole record and not just the samples in use: 600 samples of two doubles
    // would take only 9600 bytes.
    EXPECT_EQ(QFileInfo(file).size(), 160040);
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts.fileDialogs[0].filters,
              (QStringList{"Data files (*.dat)", "Text files (*.txt)", "All files (*)"}));
    EXPECT_EQ(prompts.fileDialogs[0].defaultSuffix, "dat");

    // Without this the record would already hold what the file holds, and an open that loads
    // nothing would pass.
    data().Count = 3;
    form().ShowSeries();
    form().setWindowTitle("other");
    prompts.openFiles.push_back(file);
    form().OpenClick();
    EXPECT_EQ(data().Count, 600);
    EXPECT_EQ(form().SimpleChart1->Data().N, 600);
    EXPECT_EQ(form().windowTitle(), "Fallmass - run1.DAT");
    // Opening offers no text filter; text is only offered when saving.
    EXPECT_EQ(prompts.fileDialogs[1].filters, (QStringList{"Data Files (*.dat)", "All Files (*)"}));
    // The open dialog lets a name through even if there is no such file.
    EXPECT_TRUE(prompts.fileDialogs[1].acceptMissingFile);

    // Cancel changes nothing.
    prompts.openFiles.push_back(std::nullopt);
    // Files to open and files to save are queued separately, so both cancels can be prepared
    // before the two commands run.
    prompts.saveFiles.push_back(std::nullopt);
    // A title that neither command would set by itself, so any change to it is seen.
    form().setWindowTitle("kept");
    form().OpenClick();
    form().SaveClick();
    EXPECT_EQ(form().windowTitle(), "kept");
}

// One failing open and one failing save. Both must end in exactly one error box and leave the
// window as it was.
TEST_F(MainWindow, FileErrorsReachTheErrorBoxAndLeaveRecordChartAndTitleAsTheyWere)
{
    QTemporaryDir dir;
    auto bad = std::make_unique<MeasureRecord>();
    // More samples than a record can hold: at 16 bytes each, 20000 would need 320000 bytes, and a
    // file has 160040. Saving does not object to the count, so the refusal has to come from
    // opening.
    bad->data.Count = 20000;
    SaveMeasureFile(dir.filePath("text.dat"), bad->data);
    auto before = std::make_unique<MeasureRecord>();
    before->data = data();

    prompts.openFiles.push_back(dir.filePath("text.dat"));
    // Started with the button rather than by calling OpenClick(), so the way from the failure to
    // the message box is tested along with it.
    form().findChild<QToolButton*>("BtnOpen")->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Fallmass");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(prompts.messages[0].text.contains("text.dat")) << prompts.messages[0].text.toStdString();
    // Byte for byte: a refused file must not have left even a part of itself in the record.
    EXPECT_EQ(std::memcmp(&data(), &before->data, sizeof(TMeasureData)), 0);
    EXPECT_EQ(form().SimpleChart1->Data().N, 600);
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
    prompts.clear();

    // The folder "gone" does not exist, and saving does not create it.
    prompts.saveFiles.push_back(dir.filePath("gone/x.dat"));
    form().findChild<QToolButton*>("BtnSave")->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
    prompts.clear();
}

// A text export that truncated the old file first would lose it on a full disk, and a box saying "Unknown
// error" would not tell why.
TEST_F(MainWindow, SaveOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    // 64 KiB is less than the 160040 bytes of a data file; the filling below leaves no room for
    // the shorter text export either.
    SmallTmpfs disk(64 * 1024);
    if (!disk.available())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // Both old files have to be written before fill(), as nothing fits afterwards.
    WriteBytes(disk.path() + "/series.txt", "1\t0.5\r\n");
    WriteBytes(disk.path() + "/series.dat", "old");
    disk.fill();

    // The same name rules, message and protection of the old file are wanted for the text export
    // and for the data file.
    for (const char* name : {"series.txt", "series.dat"}) {
        SCOPED_TRACE(name);
        // Read back before the save, to be compared with what is there after it failed.
        const std::string old = ReadBytes(disk.path() + "/" + name);
        prompts.saveFiles.push_back(QString::fromStdString(disk.path() + "/" + name));
        form().findChild<QToolButton*>("BtnSave")->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromUtf8(name))) << prompts.messages[0].text.toStdString();
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("на диске нет свободного места")))
            << prompts.messages[0].text.toStdString();
        // The point of the test: a save that opens the target for writing before it knows that the
        // new contents fit would leave it empty or cut short.
        EXPECT_EQ(ReadBytes(disk.path() + "/" + name), old);
        EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
        prompts.clear();
    }
}

// "Открыть" on a FIFO would hang the whole program, waiting for a writer. It is refused at once through the
// error box, naming the file, and the record, the chart and the title stay.
TEST_F(MainWindow, OpenRefusesAFifoAtOnceAndChangesNothing)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("p.dat");
    // Nobody opens the other end in this test, so an open that waits for a writer would hang here
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto before = std::make_unique<MeasureRecord>();
    before->data = data();

    prompts.openFiles.push_back(fifo);
    form().findChild<QToolButton*>("BtnOpen")->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
    // The full path is expected here, not just the file name.
    EXPECT_TRUE(prompts.messages[0].text.contains(fifo)) << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("именованный канал")))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(std::memcmp(&data(), &before->data, sizeof(TMeasureData)), 0);
    EXPECT_EQ(form().SimpleChart1->Data().N, 600);
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
    prompts.clear();
}

TEST_F(MainWindow, TestExampleCommandRestoresTheCurveAndTitle)
{
    // Spoils the count, a mass and the title, so the command has to restore each of them.
    data().Count = 5;
    data().Mass[0] = 99;
    form().setWindowTitle("x");
    form().findChild<QToolButton*>("BtnTest")->click();
    EXPECT_EQ(data().Count, 600);
    // Sample 1 of the curve ln(n + 50)/12. std::log need not agree with the program's own
    // logarithm to the last bit, hence the comparison within a few units in the last place.
    EXPECT_DOUBLE_EQ(data().Mass[0], std::log(51.0) / 12);
    EXPECT_EQ(form().windowTitle(), "Fallmass - test.dat");
}

// Compared as a whole, including the line break in the order \n\r.
const QString CloseText = QStringLiteral("Прием информации с АЦП не закончен.\n\rВы действительно хотите выйти?");

// With no polling under way the window closes without a question, and the driver is not called.
TEST_F(MainWindow, ClosingWhileIdleAsksNothing)
{
    form().show();
    EXPECT_TRUE(form().close());
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(driverCalls(), "");
}

// Tries both ways out, the window's close and the exit command, with the answer No, and then
// leaves with Yes. The driver is let go only when the program object is destroyed, not when the
// window closes.
TEST_F(MainWindow, ClosingWhilePollingAsksAndNoKeepsWindowAndPolling)
{
    form().show();
    form().GoACPClick();
    ASSERT_TRUE(settleBalance());
    // Forgets the driver calls made while polling was started, so that driverCalls() below shows
    // only what closing causes.
    RecordingReset();
    // The plus signs turn the lambdas into plain function pointers; two lambdas have different
    // types and could not share one list. Both return whether the window closed, which ExitClick()
    // does not tell by itself.
    for (auto close : {+[](TForm1& f) { return f.close(); }, +[](TForm1& f) { f.ExitClick(); return !f.isVisible(); }}) {
        prompts.yesNo.push_back(false);
        EXPECT_FALSE(close(form()));
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().Timer1->isActive());
    }
    // One question for each attempt, so neither way out skips it or asks twice.
    ASSERT_EQ(prompts.questions.size(), 2u);
    for (const auto& q : prompts.questions) {
        EXPECT_EQ(q.caption, "Выход");
        EXPECT_EQ(q.text, CloseText);
    }
    // Now the answer is Yes, and the exit goes through the menu action.
    prompts.yesNo.push_back(true);
    form().findChild<QAction*>("ExitItem")->trigger();
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(form().Timer1->isActive()) << "no tick after the window closed";
    EXPECT_EQ(driverCalls(), "") << "closing calls nothing in the driver";
    // The program's end closes the balance left open, while the application still runs.
    m_app.reset();
    EXPECT_EQ(driverCalls(), "DonePondlink");
    // m_app is empty after the reset; a new program takes its place, so that what the fixture does
    // after the test body does not meet a null pointer.
    m_app = std::make_unique<FallmassApp>(LinkedBalanceDriver());
}

TEST_F(MainWindow, AboutBoxHasItsLayoutAndOpensLinksWithTheDesktop)
{
    // The expectations run while the box is open, as it is the queued function that gets the
    // dialog. The box has a fixed size with children at fixed places, so positions are compared
    // exactly.
    prompts.modals.push_back([](QDialog& d) {
        auto& box = static_cast<TAboutBox&>(d);
        EXPECT_EQ(box.size(), QSize(237, 152));
        EXPECT_EQ(box.Image1->geometry(), QRect(8, 8, 33, 33));
        EXPECT_FALSE(box.Image1->pixmap().isNull());
        EXPECT_EQ(box.Label1->text(), "Fallmass");
        EXPECT_EQ(box.Label1->pos(), QPoint(48, 13));
        EXPECT_TRUE(box.Label1->font().bold() && box.Label1->font().italic());
        EXPECT_EQ(box.Label4->pos(), QPoint(72, 48));
        EXPECT_EQ(box.Label5->pos(), QPoint(80, 64));
        EXPECT_EQ(box.Label2->pos(), QPoint(12, 80));
        EXPECT_EQ(box.Label3->pos(), QPoint(80, 96));
        EXPECT_EQ(box.Label5->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(box.BitBtn1->geometry(), QRect(82, 120, 75, 25));
        // The version beside the name: whole, inside the box, clear of the name and the first notice line.
        EXPECT_EQ(box.VersionLabel->text(), QStringLiteral("версия " FALLMASS_VERSION));
        const QRect version = box.VersionLabel->geometry();
        EXPECT_TRUE(box.rect().contains(version)) << version.x() << "," << version.y() << " " << version.width();
        // At least the width the label asks for, or the end of the version would be cut off.
        EXPECT_GE(version.width(), box.VersionLabel->sizeHint().width());
        EXPECT_FALSE(version.intersects(box.Label1->geometry()));
        EXPECT_FALSE(version.intersects(box.Label4->geometry()));
        return int(QDialog::Accepted);
    });
    form().findChild<QToolButton*>("BtnAbout")->click();
    // Shows that the button opened this one dialog, and so that the checks above were run.
    EXPECT_EQ(prompts.modalTitles, std::vector<QString>{"О программе"});
}

// Stands in for the desktop's URL handler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls the handler by the name given as a string, so this has to stay a slot
    // known to the meta-object system and keep its name.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(MainWindow, AboutLinksOpenTheirAddressesOnAClick)
{
    UrlCatcher catcher;
    // Both schemes are caught, so a click on either link ends here and no browser is started.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    TAboutBox& box = *form().windows().AboutBox;
    // Shown without exec(), so the test goes on and can click.
    box.show();
    QTest::mouseClick(box.Label5, Qt::LeftButton);
    QTest::mouseClick(box.Label3, Qt::LeftButton);
    // URL handlers hold for the whole process; they are taken back before catcher goes out of
    // scope, so that they do not reach into later tests.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    // In the order of the clicks: Label5 carries the first link, Label3 the second.
    EXPECT_EQ(catcher.opened, (QList<QUrl>{box.firstLinkUrl(), box.secondLinkUrl()}));
    // Equality alone would also hold for two invalid addresses.
    EXPECT_TRUE(box.firstLinkUrl().isValid());
    QTest::mouseClick(box.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace fm::test

#include "MainWindowTest.moc"
