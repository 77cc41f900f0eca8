// SPDX-License-Identifier: GPL-3.0-or-later
// Fallmass and Pondset under an English locale (the test runs with LANG=en_US.UTF-8 and neither LC_ALL nor
// LC_MESSAGES set, and an empty settings file): the program chooses English by itself, and no window, tool
// window, driver window, box, question or file dialog it shows along the operator's day holds a Russian
// letter. The texts are read from the widgets themselves (support/VisibleTexts.h), so a text set anywhere,
// marked or not, is seen.
#include "support/AppFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/VisibleTexts.h"

#include "analysis/windows/ResultsWindow.h"
#include "installer/InstallerWindow.h"
#include "prompts/Language.h"
#include "workspace/SpreadsheetApp.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace fm::test {
namespace {

// No spreadsheet application installed: "В Excel" says so in a box.
class NoSpreadsheetInstalled final : public SpreadsheetApps {
public:
    NoSpreadsheetInstalled() { SetSpreadsheetApps(this); }
    ~NoSpreadsheetInstalled() override { SetSpreadsheetApps(nullptr); }
    SpreadsheetApplication find() override { throw std::runtime_error("no spreadsheet (the test's)"); }
    void open(const SpreadsheetApplication&, const QString&) override {}
};

class EnglishProgram : public AppFixture {
protected:
    // Runs the event loop until `done` holds (a minute at most: a busy machine may be slow to poll).
    template <typename Done>
    bool spinUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    void trigger(const char* command)
    {
        auto* action = form().findChild<QAction*>(QLatin1String(command));
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
    }
    // Every Russian text of `widget`, remembered under `where`.
    void look(const QString& where, const QWidget& widget)
    {
        for (const QString& text : CyrillicTexts(widget))
            m_russian << where + QStringLiteral(": ") + text;
    }
    // A modal window's answer that first reads the window.
    ScriptedPrompts::ModalAnswer readThen(int result)
    {
        return [this, result](QDialog& dialog) {
            look(QStringLiteral("modal ") + dialog.windowTitle(), dialog);
            return result;
        };
    }
    // Every text the scripted user was shown or asked.
    void lookAtPrompts()
    {
        auto check = [this](const QString& where, const QString& text) {
            if (HasCyrillic(text))
                m_russian << where + QStringLiteral(": ") + text;
        };
        for (const auto& m : prompts.messages) {
            check(QStringLiteral("message caption"), m.caption);
            check(QStringLiteral("message"), m.text);
        }
        for (const auto& q : prompts.questions) {
            check(QStringLiteral("question caption"), q.caption);
            check(QStringLiteral("question"), q.text);
            check(QStringLiteral("question default"), q.defaultText);
        }
        for (const FileDialogSpec& d : prompts.fileDialogs) {
            check(QStringLiteral("file dialog title"), d.title);
            for (const QString& f : d.filters)
                check(QStringLiteral("file dialog filter"), f);
            for (const FileDialogPlace& p : d.places)
                check(QStringLiteral("file dialog place"), p.name);
        }
        for (const QString& title : prompts.modalTitles)
            check(QStringLiteral("modal title"), title);
    }

    ScriptedPrompts prompts;
    QStringList m_russian;
};

TEST_F(EnglishProgram, EveryWindowBoxAndQuestionOfADayIsEnglish)
{
    NoSpreadsheetInstalled noSpreadsheet;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile notMeasurement(dir.filePath("notes.dat"));
    ASSERT_TRUE(notMeasurement.open(QIODevice::WriteOnly));
    notMeasurement.write("not a measurement file");
    notMeasurement.close();

    show();
    look(QStringLiteral("main window at start"), form());

    // Polling the simulated balance; the driver's own window.
    trigger("BtnGoACP");
    ASSERT_TRUE(spinUntil([&] { return form().Data.Count >= 1; })) << "a reading of the simulated balance";
    look(QStringLiteral("main window while polling"), form());
    // The driver's window is its own modal dialog (not one of fm::Prompts()): read and closed once it shows.
    auto* watch = new QTimer(&form());
    QObject::connect(watch, &QTimer::timeout, [this, watch] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            look(QStringLiteral("driver window ") + dialog->windowTitle(), *dialog);
            watch->stop();
            dialog->reject();
        }
    });
    watch->start(20);
    trigger("BtnTare");
    EXPECT_FALSE(watch->isActive()) << "the driver's window was shown and read";

    // A file that is no measurement file; a save refused in the archive; the test example and every
    // command on it, each modal window read before it is answered.
    prompts.openFiles.push_back(notMeasurement.fileName());
    trigger("BtnOpen");
    ASSERT_TRUE(form().session().archive().file().has_value());
    prompts.saveFiles.push_back(*form().session().archive().file());
    trigger("BtnSave");
    trigger("BtnTest");
    prompts.modals.push_back(readThen(QDialog::Rejected));  // the interval dialog
    trigger("BtnChoiceInterval");
    prompts.inputs.push_back(std::nullopt);  // the smoothing weight
    trigger("BtnSplineSmooth");
    trigger("BtnTest");
    prompts.modals.push_back(readThen(QDialog::Accepted));  // the calculation's parameters
    prompts.modals.push_back([this](QDialog& results) {      // the table and the curve, then its report
        look(QStringLiteral("modal ") + results.windowTitle(), results);
        prompts.modals.push_back(readThen(QDialog::Accepted));  // the report
        prompts.modals.push_back(readThen(QDialog::Accepted));  // the charts
        static_cast<TDlgCalcResult&>(results).Button1Click();
        return QDialog::Accepted;
    });
    trigger("BtnCalc");
    prompts.modals.push_back(readThen(QDialog::Accepted));  // the size from the whole curve
    trigger("CurveSizeItem");
    prompts.yesNo.push_back(false);  // no spreadsheet program: keep the workbook in a file?
    trigger("BtnExcel");
    prompts.modals.push_back(readThen(QDialog::Accepted));  // the about box
    trigger("BtnAbout");

    // Closing while polling runs asks first.
    prompts.yesNo.push_back(false);
    form().close();
    trigger("BtnStopACP");
    look(QStringLiteral("main window after Stop"), form());

    // Every window the program made, shown or not, with its menus.
    for (QWidget* window : QApplication::topLevelWidgets())
        look(QStringLiteral("window ") + QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ')
                 + window->windowTitle(),
             *window);
    lookAtPrompts();
    EXPECT_FALSE(prompts.messages.empty()) << "the refusals were shown";
    EXPECT_FALSE(prompts.questions.empty()) << "the questions were asked";
    EXPECT_TRUE(m_russian.isEmpty()) << m_russian.join(QLatin1Char('\n')).toStdString();
    prompts.setCheckUnusedAnswers(false);
}

TEST(EnglishPondset, TheWindowIsEnglish)
{
    QTemporaryDir folder;
    pondset::TForm1 window({folder.path(), folder.path(), folder.filePath("pondset-check")});
    QStringList boxes;
    window.setMessageSink([&](const QString& caption, const QString& text) { boxes << caption << text; });
    window.show();
    const QStringList russian = CyrillicTexts(window);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(QLatin1Char('\n')).toStdString();
    for (const QString& text : boxes)
        EXPECT_FALSE(HasCyrillic(text)) << text.toStdString();
}

}  // namespace
}  // namespace fm::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    // An empty settings file: the locale alone decides.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const fm::Language language = fm::ChooseLanguage();
    if (language != fm::Language::English) {
        std::fprintf(stderr, "the test's locale (LANG=%s) did not choose English\n", qgetenv("LANG").constData());
        return 1;
    }
    fm::InstallLanguage(app, language);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
