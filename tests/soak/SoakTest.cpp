// SPDX-License-Identifier: GPL-3.0-or-later
// A whole measurement of 10000 samples polled as fast as the timer fires, through the real load-time binding
// of the recording balance driver: the record fills completely, polling stops by itself, the resident memory
// stays flat once the first samples have set up the picture and the arrays, and the series archived on disk is
// byte for byte the record. Under the sanitizer build the same run must end without a leak.
#include "support/ScriptedPrompts.h"

#include "drivers/recording/RecordingControl.h"
#include "record/MeasureFiles.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"
#include "workspace/PollingSession.h"
#include "workspace/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Resident set size in bytes, from /proc/self/statm.
long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

double reading(int sample) { return 0.001 * sample + 1.0 / (sample + 7); }

constexpr int Samples = MaxSamples;
constexpr int WarmUpSamples = 1000;  // the picture, the chart's arrays and the copy's buffers exist by now
constexpr long AllowedGrowth = 2L * 1024 * 1024;

// AddressSanitizer holds freed blocks in quarantine and grows its heap by size class, so under it the
// resident size says nothing about leaks: its leak checker at the end of the run does. ThreadSanitizer keeps
// a shadow and a history of every access, which grow with the run.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ResidentSizeMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool ResidentSizeMeaningful = false;
#else
constexpr bool ResidentSizeMeaningful = true;
#endif
#else
constexpr bool ResidentSizeMeaningful = true;
#endif

TEST(Soak, TenThousandTicksAtTheFastestTimerKeepMemoryFlatAndTheCopyEqual)
{
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());

    fm::test::ScriptedPrompts prompts;
    auto app = std::make_unique<fm::FallmassApp>(fm::LinkedBalanceDriver());
    TForm1& form = app->mainWindow();
    form.show();
    RecordingReset();
    for (int k = 1; k <= Samples; ++k)
        RecordingQueueReading(reading(k));

    form.GoACPClick();
    form.Timer1->setInterval(0);
    long warm = 0;
    QElapsedTimer clock;
    clock.start();
    while (form.Timer1->isActive() && clock.elapsed() < 500000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (warm == 0 && form.Data.Count >= WarmUpSamples)
            warm = residentBytes();
    }
    const long end = residentBytes();

    ASSERT_FALSE(form.Timer1->isActive()) << "polling did not stop by itself; Count " << form.Data.Count;
    ASSERT_EQ(form.Data.Count, Samples);
    // A tick that comes while the reading before is still on its way back takes none: the times may skip
    // an interval, but every reading is a sample, once, in order.
    for (int k = 1; k <= Samples; ++k) {
        ASSERT_EQ(form.Data.Mass[k - 1], reading(k)) << "sample " << k;
        ASSERT_GE(form.Data.Time[k - 1], double(k)) << "sample " << k;
        if (k > 1) {
            ASSERT_GT(form.Data.Time[k - 1], form.Data.Time[k - 2]) << "sample " << k;
        }
    }
    // Each skipped interval is a miss; a miss may also fall while the last reading is on its way back.
    ASSERT_LE(form.Data.Time[Samples - 1], double(Samples + form.session().misses()));
    EXPECT_EQ(RecordingCallCount(RecordingInitPondlink), 1);
    EXPECT_EQ(RecordingCallCount(RecordingGetWRes), Samples);
    QElapsedTimer settling;
    settling.start();
    while (RecordingCallCount(RecordingDonePondlink) == 0 && settling.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(RecordingCallCount(RecordingDonePondlink), 1);
    EXPECT_TRUE(form.ArchiveFailure->isHidden()) << "the archive failed: " << form.ArchiveFailure->text().toStdString();
    // At a timer period of 0 ticks come faster than readings return, and a run of such ticks may bring the
    // box on a balance that gives no readings; any other message is a fault.
    for (const auto& m : prompts.messages)
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Весы не отвечают:"))) << "unexpected message: " << m.text.toStdString();

    ASSERT_GT(warm, 0);
    if (ResidentSizeMeaningful)
        EXPECT_LT(end - warm, AllowedGrowth) << "resident memory after " << WarmUpSamples << " samples: " << warm
                                         << " bytes, after " << Samples << ": " << end;
    std::printf("soak: %d ticks in %.1f s, resident %ld KiB after %d ticks, %ld KiB at the end\n", Samples,
                clock.elapsed() / 1000.0, warm / 1024, WarmUpSamples, end / 1024);

    // The program ends: the archive gets what was handed over last. It must be the record, byte for byte.
    fm::RecordImage expected;
    fm::EncodeRecord(form.Data, expected.data());
    app.reset();
    const QDir archive(dataHome.filePath(QStringLiteral("fallmass/series")));
    const QStringList files = archive.entryList({QStringLiteral("*.dat")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString copyPath = archive.filePath(files[0]);
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copyPath.toStdString();
    const QByteArray kept = copy.readAll();
    ASSERT_EQ(static_cast<size_t>(kept.size()), fm::MeasureFileSize);
    EXPECT_EQ(std::memcmp(kept.constData(), expected.data(), fm::MeasureFileSize), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
