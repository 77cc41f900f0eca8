// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's speed: the latency of a click while polling a balance that never answers, one poll tick with 10000 samples on a 1920 x 1000 chart (driver call, SetData,
// Repaint, the sample handed to the archive writer, the status bar and the paint to the window), the memory taken by a whole 10000-tick
// measurement, and the program's start-up to its first paint. Run from a Release build.
#include "chart/windows/SimpleChart.h"
#include "drivers/recording/RecordingControl.h"
#include "workspace/FallmassApp.h"
#include "workspace/BalanceThread.h"
#include "workspace/LinkedDriver.h"
#include "workspace/PollingSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int ChartWidth = 1920;
constexpr int ChartHeight = 1000;

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The program with its windows, the main window shown so that its chart measures 1920 x 1000.
struct Program {
    QTemporaryDir dataHome;
    std::unique_ptr<fm::FallmassApp> app;

    Program()
    {
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        app = std::make_unique<fm::FallmassApp>(fm::LinkedBalanceDriver());
        TForm1& form = app->mainWindow();
        form.setWindowState(Qt::WindowNoState);
        form.show();
        QApplication::processEvents();
        const QSize chrome = form.size() - form.SimpleChart1->size();
        form.resize(ChartWidth + chrome.width(), ChartHeight + chrome.height());
        QApplication::processEvents();
        RecordingReset();
        RecordingSetDefaultReading(0.25);
    }
};

// One tick as the timer gives it, and what it sets off: the reading back from the balance thread, then the
// paint on the window and the status bar.
void tick(TForm1& form)
{
    form.Timer1->start();
    form.Timer1Timer();
    while (!form.balance().idle())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

// The median and the slowest tenth of single ticks (wall time, ms): a tick that redraws only what changed
// and one that redraws much differ more than the mean shows.
void tickCounters(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["tick_median_ms"] = ms[ms.size() / 2];
    state.counters["tick_p90_ms"] = ms[ms.size() * 9 / 10];
}

// The record's 10000th sample over a straight rise of 9999: each tick adds the same last sample, far back
// in time (the series' own time), so the scale stays and only the closing line moves.
void BM_TickAt10000Samples(benchmark::State& state)
{
    Program program;
    TForm1& form = program.app->mainWindow();
    form.GoACPClick();
    form.Timer1->stop();  // the benchmark drives the ticks itself
    FillTestExample(form.Data);
    for (int32_t i = 0; i < MaxSamples; ++i) {
        form.Data.Time[i] = i + 1;
        form.Data.Mass[i] = 0.5 * i / MaxSamples;
    }
    std::vector<double> ms;
    QElapsedTimer clock;
    for (auto _ : state) {
        if (form.session().series().Count >= MaxSamples - 1) {
            // The archived series is full after as many ticks: a new one, outside the measured time.
            state.PauseTiming();
            form.GoACPClick();
            state.ResumeTiming();
        }
        clock.start();
        form.Data.Count = MaxSamples - 1;
        tick(form);  // the record's 10000th sample (only a full series stops polling)
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    form.session().archive().flush();
    tickCounters(state, ms);
    state.counters["chart_width"] = form.SimpleChart1->width();
    state.counters["chart_height"] = form.SimpleChart1->height();
}
BENCHMARK(BM_TickAt10000Samples)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A run as it grows near its end: before each tick the record holds 9000 to 9999 samples a second apart up to
// the time of the tick's own sample, which comes next on the curve (a rise that slows, with a ripple). So each
// tick shows the run one sample longer: the time scale and its labels, the mass scale and every point move as
// in a real run. (The times are those of the series' clock, so they are negative on the axis.)
void BM_TickGrowingRunAt10000Samples(benchmark::State& state)
{
    Program program;
    TForm1& form = program.app->mainWindow();
    auto massAt = [](int32_t i) { return 0.3 * (1.0 - std::exp(-i / 3000.0)) + 0.0005 * std::sin(i * 0.7); };
    constexpr int32_t firstCount = 9000;
    form.GoACPClick();
    form.Timer1->stop();
    int64_t ticks = 0;  // of the present series; its next sample carries time ticks + 1
    int32_t count = firstCount;
    std::vector<double> ms;
    QElapsedTimer clock;
    for (auto _ : state) {
        state.PauseTiming();
        if (form.session().series().Count >= MaxSamples - 1) {
            form.GoACPClick();
            ticks = 0;
        }
        const double next = double(ticks + 1);
        for (int32_t i = 0; i < count; ++i) {
            form.Data.Time[i] = next - count + i;
            form.Data.Mass[i] = massAt(i);
        }
        form.Data.Count = count;
        RecordingSetDefaultReading(massAt(count));
        state.ResumeTiming();
        clock.start();
        tick(form);
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        ++ticks;
        count = count + 1 < MaxSamples ? count + 1 : firstCount;
    }
    form.session().archive().flush();
    tickCounters(state, ms);
}
BENCHMARK(BM_TickGrowingRunAt10000Samples)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A balance that never answers: every GetWRes takes the serial drivers' whole budget, then writes nothing.
constexpr auto SilentCall = std::chrono::milliseconds(920);
void silentBalance(int function, void*)
{
    if (function == RecordingGetWRes)
        std::this_thread::sleep_for(SilentCall);
}

// How long a click waits for the window while polling at 1 s a balance that never answers: an event posted
// at a random moment of the tick cycle, timed until its handler runs (a click waits exactly as long for the
// event loop). `onGuiThread` times the build before the balance thread, where the tick called GetWRes on the
// GUI thread itself; otherwise the program as it is.
void clickLatency(benchmark::State& state, bool onGuiThread)
{
    Program program;
    TForm1& form = program.app->mainWindow();
    RecordingSetCallHook(&silentBalance, nullptr);
    for (int i = 0; i < 1000; ++i)
        RecordingQueueNoWrite();
    QTimer guiThreadTicks;
    if (onGuiThread) {
        guiThreadTicks.setInterval(1000);
        QObject::connect(&guiThreadTicks, &QTimer::timeout, [] {
            double slot = 0;
            GetWRes(&slot);
        });
        guiThreadTicks.start();
    } else {
        form.GoACPClick();
    }
    std::mt19937 random(17);
    std::uniform_int_distribution<int> phase(0, 1000);
    std::vector<double> latencies;
    for (auto _ : state) {
        // The click comes from outside (the display server), whatever the GUI thread is doing then.
        std::atomic<bool> handled{false};
        std::atomic<qint64> postedAt{0};
        QElapsedTimer clock;
        clock.start();
        const int ms = phase(random);
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            postedAt = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &form, [&] { handled = true; }, Qt::QueuedConnection);
        });
        qint64 handledAt = 0;
        while (!handled)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        handledAt = clock.nsecsElapsed();
        user.join();
        const double ns = double(handledAt - postedAt);
        state.SetIterationTime(ns / 1e9);
        latencies.push_back(ns / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["max_ms"] = latencies.back();
    guiThreadTicks.stop();
    if (!onGuiThread)
        form.StopACPClick();
    while (!form.balance().idle())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    RecordingSetCallHook(nullptr, nullptr);
}
void BM_ClickLatencySilentBalance(benchmark::State& state) { clickLatency(state, false); }
void BM_ClickLatencySilentBalanceBuildBefore(benchmark::State& state) { clickLatency(state, true); }
BENCHMARK(BM_ClickLatencySilentBalance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ClickLatencySilentBalanceBuildBefore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A whole measurement through the real timer (period 0) until it stops itself at the 10000th sample. The
// growth is given from Start and, apart, from the 100th tick on: the first ticks include one-off growth
// (glibc keeps a freed full-size picture for reuse once its mmap threshold has adapted to it).
void BM_ResidentMemoryOver10000Ticks(benchmark::State& state)
{
    constexpr int32_t warmUpTicks = 100;
    for (auto _ : state) {
        Program program;
        TForm1& form = program.app->mainWindow();
        const double atStart = residentMegabytes();
        double afterWarmUp = 0;
        double atHalf = 0;
        form.GoACPClick();
        form.Timer1->setInterval(0);
        while (form.Timer1->isActive()) {
            QApplication::processEvents(QEventLoop::AllEvents);
            if (form.Data.Count == warmUpTicks && afterWarmUp == 0)
                afterWarmUp = residentMegabytes();
            if (form.Data.Count == MaxSamples / 2 && atHalf == 0)
                atHalf = residentMegabytes();
        }
        const double atEnd = residentMegabytes();
        state.counters["samples"] = form.Data.Count;
        state.counters["rss_growth_MB"] = atEnd - atStart;
        state.counters["rss_growth_after_100_ticks_MB"] = atEnd - afterWarmUp;
        state.counters["rss_growth_second_half_MB"] = atEnd - atHalf;
    }
}
BENCHMARK(BM_ResidentMemoryOver10000Ticks)->Unit(benchmark::kSecond)->Iterations(1);

// From the start of the process to the first paint of the main window's chart, through the test build of the
// program that prints "first paint" and quits (bound to its driver exactly as Fallmass).
void BM_StartUpToFirstPaint(benchmark::State& state)
{
    QTemporaryDir dataHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(FALLMASS_FIRST_PAINT_PROGRAM), {});
        bool painted = false;
        while (!painted && process.waitForReadyRead(5000))
            painted = process.readAllStandardOutput().contains("first paint");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        process.waitForFinished();
        if (!painted) {
            state.SkipWithError("no first paint");
            break;
        }
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fallmass"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
