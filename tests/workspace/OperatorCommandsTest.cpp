// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's commands around a series under the real event loop, at Qt's real dialogs and boxes: a save
// over the live archive file, another extension, a file holding samples that are no numbers, and a curve
// the chart cannot draw while polling runs.
#include "support/AppFixture.h"
#include "support/RealDialogs.h"

#include "chart/CurveNote.h"
#include "chart/windows/SimpleChart.h"
#include "drivers/recording/RecordingControl.h"
#include "record/MeasureFiles.h"
#include "workspace/BalanceThread.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"
#include "workspace/PollingSession.h"
#include "workspace/IntervalDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace fm::test {
namespace {

const QString SaveTitle = QStringLiteral("Save As");
const QString OpenTitle = QStringLiteral("Open");
const QString BoxTitle = QStringLiteral("Fallmass");

// The program as started, shown, bound to the recording balance, with the series archive in a folder of
// its own; the user answers at the real dialogs.
class OperatorCommands : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.isValid());
        RecordingReset();
        ASSERT_NO_FATAL_FAILURE(AppFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(show());
    }

    QString file(const char* name) const { return m_files.filePath(QLatin1String(name)); }
    // Polling at a fast pace, until the series holds at least `samples`.
    void pollUntil(int32_t samples)
    {
        if (!form().Timer1->isActive()) {
            click("BtnGoACP");
            form().Timer1->setInterval(20);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return form().session().series().Count >= samples; }, 10000));
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The error box: its text is checked, then OK.
    RealDialogs::Action errorBox(std::function<void(const QString&)> check)
    {
        return [check](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_NE(box, nullptr);
            check(box->text());
            RealDialogs::clickStandard(w, QDialogButtonBox::Ok);
        };
    }

    RealDialogs user;
    QTemporaryDir m_files;
};

// A save that replaced the running series' own archive file would leave the recording going on into the old
// file's inode and the archive with only the samples of that moment. The save is refused, and the series
// keeps every sample through a save, an open and a cut of the record in the window.
TEST_F(OperatorCommands, SaveNeverReplacesTheLiveArchiveFileAndTheSeriesKeepsEverySample)
{
    RecordingSetDefaultReading(0.25);
    pollUntil(3);
    form().session().archive().flush();
    const QStringList archived = QDir(m_dataHome.filePath("fallmass/series")).entryList({"*.dat"}, QDir::Files);
    ASSERT_EQ(archived.size(), 1);
    const QString live = m_dataHome.filePath("fallmass/series/" + archived[0]);

    for (const char* kind : {".dat", ".txt"}) {
        SCOPED_TRACE(kind);
        const QString target = QString(live).replace(".dat", QLatin1String(kind));
        if (!QFileInfo::exists(target))
            QFile::copy(live, target);  // an earlier file of the archive, for the text export
        const QByteArray before = bytesOf(target);
        user.expect(SaveTitle, [&](QWidget& w) { RealDialogs::typeFileName(w, target, QStringLiteral("All files (*)")); });
        user.expect(SaveTitle, [](QWidget& w) { RealDialogs::clickStandard(w, QDialogButtonBox::Yes); });
        user.expect(BoxTitle, errorBox([&](const QString& text) {
            EXPECT_TRUE(text.contains(target)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("архива"))) << text.toStdString();
        }));
        user.run([&] { click("BtnSave"); });
        if (std::strcmp(kind, ".txt") == 0) {
            EXPECT_EQ(bytesOf(target), before);
        }
        EXPECT_TRUE(form().windowTitle().startsWith(QStringLiteral("Fallmass - текущая серия (")))
            << form().windowTitle().toStdString();
    }

    // Open the live file and cut the record while the series goes on.
    pollUntil(form().session().series().Count + 2);
    user.expect(OpenTitle, [&](QWidget& w) { RealDialogs::typeFileName(w, live); });
    user.run([&] { click("BtnOpen"); });
    user.expect(QStringLiteral("Выбор интервала"), [](QWidget& w) {
        QTest::mouseClick(static_cast<TCaseDlg&>(w).BtnOK, Qt::LeftButton);
    });
    user.run([&] { click("BtnChoiceInterval"); });
    pollUntil(form().session().series().Count + 3);
    click("BtnStopACP");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().balance().idle(); }, 5000));

    form().session().archive().flush();
    auto kept = std::make_unique<MeasureRecord>();
    LoadMeasureFile(live, kept->data);
    const TMeasureData& series = form().session().series();
    const int samples = series.Count;
    ASSERT_EQ(kept->data.Count, samples) << "every sample of the series";
    // Every reading the balance gave is a sample, but for one still on its way back at "Стоп".
    EXPECT_GE(samples, RecordingCallCount(RecordingGetWRes) - 1);
    for (int i = 0; i < samples; ++i) {
        EXPECT_EQ(kept->data.Time[i], series.Time[i]) << i;
        EXPECT_EQ(kept->data.Mass[i], 0.25) << i;
        if (i > 0) {
            EXPECT_GT(kept->data.Time[i], kept->data.Time[i - 1]) << i;
        }
    }
}

// "Сохранить" under another extension says which extensions it writes: writing nothing, saying nothing and
// retitling the window as if saved would leave the operator believing the series is kept.
TEST_F(OperatorCommands, SaveUnderAnotherExtensionSaysWhatItWritesAndChangesNothing)
{
    const QString csv = file("result.csv");
    user.expect(SaveTitle, [&](QWidget& w) { RealDialogs::typeFileName(w, csv, QStringLiteral("All files (*)")); });
    user.expect(BoxTitle, errorBox([](const QString& text) {
        EXPECT_TRUE(text.contains(QStringLiteral("result.csv"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("(.dat)")) && text.contains(QStringLiteral("(.txt)")))
            << text.toStdString();
    }));
    user.run([&] { click("BtnSave"); });
    EXPECT_FALSE(QFileInfo::exists(csv));
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - test.dat"));
}

// A file whose samples hold a NaN or an infinity, once loaded, would keep the old title and raise the error
// box again on every resize. It is refused: one box naming the file and the first such sample; record, chart
// and title stay, and resizing shows nothing.
TEST_F(OperatorCommands, OpenRefusesSamplesThatAreNoNumbersOnceAndChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        bool time;
        int sample;  // 1-based
        double value;
        const char* said;
    } cases[] = {
        {"nan-time.dat", true, 1, nan, "в отсчете 1 время — не число (NaN)"},
        {"inf-mass.dat", false, 7, -inf, "в отсчете 7 масса — бесконечность"},
        {"nan-last.dat", false, 600, nan, "в отсчете 600 масса — не число (NaN)"},
    };
    auto before = std::make_unique<MeasureRecord>();
    before->data = form().Data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = std::make_unique<MeasureRecord>();
        FillTestExample(bad->data);
        bad->data.Time[2] = 99;  // a visible difference from the record shown
        (c.time ? bad->data.Time : bad->data.Mass)[c.sample - 1] = c.value;
        SaveMeasureFile(file(c.name), bad->data);

        user.expect(OpenTitle, [&](QWidget& w) { RealDialogs::typeFileName(w, file(c.name)); });
        user.expect(BoxTitle, errorBox([&](const QString& text) {
            EXPECT_TRUE(text.contains(QLatin1String(c.name))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
        }));
        user.run([&] { click("BtnOpen"); });
        EXPECT_EQ(std::memcmp(&form().Data, &before->data, sizeof(TMeasureData)), 0);
        EXPECT_EQ(form().SimpleChart1->Data().N, 600);
        EXPECT_EQ(form().windowTitle(), QStringLiteral("Fallmass - test.dat"));
    }
    form().showNormal();
    for (int width : {700, 900, 640}) {
        form().resize(width, 500);
        QTest::qWait(20);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(openBoxes().isEmpty());
}

// Switching the chart to a mode that cannot draw while polling runs: the click and the next tick could each
// raise the same box, and the chart after OK could stay blank.
TEST_F(OperatorCommands, CurveThatCannotBeDrawnGivesOneBoxThenTheChartsNote)
{
    pollUntil(2);
    for (int i = 0; i < 101; ++i)  // more samples of the live series than Lagrange interpolation draws
        form().session().tick(1);
    form().ShowSeries();
    TSimpleChart& chart = *form().SimpleChart1;
    const auto noteShown = [&] {
        for (const PlacedText& t : chart.DrawnTexts())
            if (t.text == CurveFailedText)
                return true;
        return false;
    };
    user.expect(BoxTitle, [&](QWidget& w) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(&w)->text(), CurveFailedText);
        const int32_t shownAt = form().Data.Count;
        ASSERT_TRUE(QTest::qWaitFor([&] { return form().Data.Count >= shownAt + 5; }, 5000));
        EXPECT_EQ(openBoxes().size(), 1) << "the ticks behind the box raise no second one";
        RealDialogs::clickStandard(w, QDialogButtonBox::Ok);
    });
    user.run([&] { chart.byLagrangItem->trigger(); });
    const int32_t afterOk = form().Data.Count;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().Data.Count >= afterOk + 5; }, 5000));
    EXPECT_TRUE(openBoxes().isEmpty());
    EXPECT_TRUE(noteShown()) << "the note stands in the curve's place";
    EXPECT_TRUE(form().Timer1->isActive());

    // A mode that draws takes the note away.
    chart.byMultiLineItem->trigger();
    EXPECT_FALSE(noteShown());
}

}  // namespace
}  // namespace fm::test
