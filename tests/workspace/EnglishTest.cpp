// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and its commands under English: no Russian word in the window, its menus, the status
// bar while polling, the interval dialog, the about box, nor in any box a command raises.
#include "support/InEnglish.h"
#include "WorkspaceFixture.h"
#include "support/VisibleTexts.h"

#include "workspace/About.h"
#include "workspace/IntervalDialog.h"

#include <QLabel>
#include <QStatusBar>

namespace fm::test {
namespace {

// Polling the simulated balance (the recording build, marked as the simulated one is) with English
// installed before the windows are created.
class English : public Polling {
protected:
    BalanceDriver driver() override
    {
        BalanceDriver simulated = LinkedBalanceDriver();
        simulated.simulated = true;
        return simulated;
    }
    // The status bar's whole polling line: its tip holds it when the message is cut short.
    QString pollingLine()
    {
        const QStatusBar& bar = *form().StatusBar1;
        return bar.toolTip().isEmpty() ? bar.currentMessage() : bar.toolTip();
    }
    // Every text the operator was shown or asked, with what it was.
    QStringList promptTexts() const
    {
        QStringList texts;
        for (const auto& m : prompts.messages)
            texts << QStringLiteral("message: ") + m.caption << QStringLiteral("message: ") + m.text;
        for (const auto& q : prompts.questions)
            texts << QStringLiteral("question: ") + q.caption << QStringLiteral("question: ") + q.text;
        for (const FileDialogSpec& d : prompts.fileDialogs) {
            texts << QStringLiteral("file dialog: ") + d.title;
            for (const QString& filter : d.filters)
                texts << QStringLiteral("file dialog filter: ") + filter;
            for (const FileDialogPlace& place : d.places)
                texts << QStringLiteral("file dialog place: ") + place.name;
        }
        for (const QString& title : prompts.modalTitles)
            texts << QStringLiteral("window: ") + title;
        return texts;
    }
    // The main window's own texts with a Cyrillic letter: its menus and bars, not the windows it owns
    // (the calculation's windows are tested with their own part).
    QStringList mainWindowCyrillic()
    {
        QStringList found = CyrillicTexts(form());
        for (const QDialog* window : form().findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            for (const QString& text : CyrillicTexts(*window))
                found.removeOne(text);
        return found;
    }
    static QStringList withCyrillic(const QStringList& texts)
    {
        QStringList found;
        for (const QString& text : texts)
            if (HasCyrillic(text))
                found << text;
        return found;
    }

    InEnglish m_english;
};

TEST_F(English, MainWindowMenusAndStatusBarWhilePollingHoldNoRussian)
{
    show();
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - test.dat — simulated balance"));
    EXPECT_EQ(mainWindowCyrillic().join(u'\n').toStdString(), "");

    for (const double grams : {0.5, 0.75, 1.25})
        RecordingQueueReading(grams);
    form().GoACPClick();
    for (int i = 0; i < 3; ++i)
        tick();
    const QString series = form().session().seriesFileName();
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - current series (%1) — simulated balance").arg(series));
    EXPECT_TRUE(pollingLine().startsWith(QStringLiteral("In the window: current series. Polling the balance: samples 3, "
                                                        "time 00:03, reading 1")))
        << pollingLine().toStdString();

    // Readings stop coming: the no-reading field, then the box once they have been missing for 10 s.
    for (int i = 0; i < 12; ++i) {
        RecordingQueueNoWrite();
        tick();
    }
    EXPECT_EQ(form().BalanceSilent->text(), QStringLiteral("The balance does not answer: no reading 12 times in a row"));
    EXPECT_TRUE(form().BalanceSilent->isVisible());
    EXPECT_EQ(form().SimulationMark->text(), QStringLiteral("Simulated balance: the readings are not real"));
    EXPECT_EQ(mainWindowCyrillic().join(u'\n').toStdString(), "");
    EXPECT_FALSE(HasCyrillic(pollingLine())) << pollingLine().toStdString();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("The balance does not answer: no reading 10 times "
                                                                   "in a row.\n\nPossible causes: ")))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(withCyrillic(promptTexts()).join(u'\n').toStdString(), "");
    prompts.messages.clear();

    form().StopACPClick();
    ASSERT_EQ(archivedFiles().size(), 1);  // the series is on disk: the line names where
    form().ShowPollingStatus();
    EXPECT_TRUE(pollingLine().startsWith(QStringLiteral("Polling stopped. Series (samples 3, polls without a balance "
                                                        "reading: 12) saved: ")))
        << pollingLine().toStdString();
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - %1 — simulated balance").arg(series));
}

// Every box and window the commands raise, answered by the scripted operator.
TEST_F(English, CommandsAskAndTellInEnglish)
{
    show();
    prompts.openFiles.push_back(std::nullopt);
    form().OpenClick();
    prompts.saveFiles.push_back(std::nullopt);
    form().SaveClick();
    form().CurrentSeriesClick();  // before any Start: there is no current series
    prompts.inputs.push_back(std::nullopt);
    form().SplineSmoothClick();
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Rejected); });
    form().ChoiceIntervalClick();
    prompts.modals.push_back([](QDialog&) { return int(QDialog::Accepted); });
    form().AboutClick();
    form().GoACPClick();
    settle();
    prompts.yesNo.push_back(false);
    EXPECT_FALSE(form().close());

    EXPECT_EQ(withCyrillic(promptTexts()).join(u'\n').toStdString(), "");
    ASSERT_EQ(prompts.fileDialogs.size(), 2u);
    ASSERT_EQ(prompts.fileDialogs[0].places.size(), 1);
    EXPECT_EQ(prompts.fileDialogs[0].places[0].name, QStringLiteral("Measurement series"));
    EXPECT_EQ(prompts.messageTexts(),
              std::vector<QString>{"There is no current series: polling of the balance has not started yet."});
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.questions[0].caption, QStringLiteral("Spline smoothing"));
    EXPECT_EQ(prompts.questions[1].caption, QStringLiteral("Exit"));
    EXPECT_EQ(prompts.questions[1].text,
              QStringLiteral("Data acquisition from the ADC is not finished.\n\rDo you really want to exit?"));
    EXPECT_EQ(prompts.modalTitles, (std::vector<QString>{"Select interval", "About"}));
    prompts.messages.clear();
}

TEST_F(English, IntervalDialogAndAboutBoxHoldNoRussian)
{
    const TAboutBox& about = *form().windows().AboutBox;
    EXPECT_EQ(about.VersionLabel->text(), QStringLiteral("version " FALLMASS_VERSION));
    EXPECT_EQ(CyrillicTexts(about).join(u'\n').toStdString(), "");
    EXPECT_EQ(CyrillicTexts(*form().windows().CaseDlg).join(u'\n').toStdString(), "");
}

}  // namespace
}  // namespace fm::test
