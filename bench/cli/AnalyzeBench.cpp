// SPDX-License-Identifier: GPL-3.0-or-later
// fallmass-analyze started as a process, start-up included. The time reported is how long the run takes
// from the start of the process to its end (what the operator waits); the processor time of the child
// (user + system, from getrusage(RUSAGE_CHILDREN)) is given beside it as cpu_ms, or as the counters of
// AnalyzeAlternately. Targets, as ratios within one run of this program: --help at most 1.2 x
// `python3 -S -c 0` (Start/python); one full measurement (10000 samples) with every output at most 0.6 x
// the build of the time the target was set. That build is measured in the same run when
// FALLMASS_ANALYZE_BASELINE names its program (Analyze/baseline_*, and AnalyzeAlternately, which runs the
// two programs in turn and gives the medians and their ratios, so that a change of the machine's load
// during the run weighs on both alike).
#include "record/MeasureData.h"
#include "record/MeasureFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `program` with its standard output and error sent to /dev/null; returns its exit status.
int runProgram(std::string program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A settling powder weighed every second for 10000 s, with a small wobble like a real balance's.
std::unique_ptr<MeasureRecord> fullRecord()
{
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    SetDefaultParameters(d);
    d.Count = MaxSamples;
    for (int k = 1; k <= MaxSamples; ++k) {
        d.Time[k - 1] = k;
        d.Mass[k - 1] = 0.8 * (1 - std::exp(-k / 2000.0)) + 0.0003 * std::sin(k * 1.7);
    }
    return record;
}

// The program measured: this build, or with `baseline` the one FALLMASS_ANALYZE_BASELINE names.
std::string analyzeProgram(bool baseline)
{
    if (!baseline)
        return FALLMASS_ANALYZE;
    const char* other = std::getenv("FALLMASS_ANALYZE_BASELINE");
    return other ? other : "";
}

// The input file and the command line of a full run, in a folder of their own.
struct FullRun {
    QTemporaryDir dir;
    std::vector<std::string> args;

    FullRun(const std::vector<std::string>& extra, bool workbook)
    {
        const std::string input = dir.filePath(QStringLiteral("full.dat")).toStdString();
        fm::SaveMeasureFile(QString::fromStdString(input), fullRecord()->data);
        auto out = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };
        args = {input,          "--separator", ".",         "--points", "100",
                "--report",     out("r.txt"),  "--picture", out("p.bmp"),
                "--table",      out("t.csv"),  "--txt",     out("s.txt"),
                "--dat",        out("s.dat"),  "--chart",   out("c.png")};
        if (workbook)
            args.insert(args.end(), {"--xlsx", out("s.xlsx")});
        args.insert(args.end(), extra.begin(), extra.end());
    }
};

// One run of a program: how long it took and the processor time it used, in seconds.
struct Timed {
    bool ok = false;
    double wall = 0;
    double cpu = 0;
};

Timed timedRun(const std::string& program, const std::vector<std::string>& args)
{
    const double cpuBefore = childrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int status = runProgram(program, args);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {status == 0, wall.count(), childrenCpuSeconds() - cpuBefore};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void Analyze(benchmark::State& state, bool baseline, std::vector<std::string> extra, bool workbook)
{
    const std::string program = analyzeProgram(baseline);
    if (program.empty()) {
        state.SkipWithError("FALLMASS_ANALYZE_BASELINE is not set");
        return;
    }
    const FullRun run(extra, workbook);
    std::vector<double> cpu;
    for (auto _ : state) {
        const Timed t = timedRun(program, run.args);
        if (!t.ok) {
            state.SkipWithError("fallmass-analyze did not produce the report");
            break;
        }
        state.SetIterationTime(t.wall);
        cpu.push_back(t.cpu);
    }
    state.counters["cpu_ms"] = median(cpu) * 1e3;
}

// The build of the target and this build in turn on the same file, each iteration one run of each; the
// time is this build's, the counters the medians of both (ms) and the ratios of the medians, for the time
// a run takes and for its processor time.
void AnalyzeAlternately(benchmark::State& state, std::vector<std::string> extra)
{
    const std::string before = analyzeProgram(true);
    if (before.empty()) {
        state.SkipWithError("FALLMASS_ANALYZE_BASELINE is not set");
        return;
    }
    const FullRun run(extra, true);
    std::vector<double> beforeWall, thisWall, beforeCpu, thisCpu;
    for (auto _ : state) {
        const Timed b = timedRun(before, run.args);
        const Timed t = timedRun(FALLMASS_ANALYZE, run.args);
        if (!b.ok || !t.ok) {
            state.SkipWithError("fallmass-analyze did not produce the report");
            break;
        }
        beforeWall.push_back(b.wall);
        thisWall.push_back(t.wall);
        beforeCpu.push_back(b.cpu);
        thisCpu.push_back(t.cpu);
        state.SetIterationTime(t.wall);
    }
    const auto put = [&state](const char* name, const std::vector<double>& before, const std::vector<double>& now) {
        const double b = median(before), t = median(now);
        state.counters[std::string("before_") + name + "_ms"] = b * 1e3;
        state.counters[std::string("this_") + name + "_ms"] = t * 1e3;
        state.counters[std::string("ratio_") + name] = b > 0 ? t / b : 0;
    };
    put("wall", beforeWall, thisWall);
    put("cpu", beforeCpu, thisCpu);
}

// Start-up alone: a program run that ends at once.
void Start(benchmark::State& state, std::string program, std::vector<std::string> args)
{
    std::vector<double> cpu;
    for (auto _ : state) {
        const Timed t = timedRun(program, args);
        if (!t.ok) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(t.wall);
        cpu.push_back(t.cpu);
    }
    state.counters["cpu_ms"] = median(cpu) * 1e3;
}

}  // namespace

BENCHMARK_CAPTURE(Start, python, std::string("/usr/bin/python3"), std::vector<std::string>{"-S", "-c", "0"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Start, help, std::string(FALLMASS_ANALYZE), std::vector<std::string>{"--help"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Start, version, std::string(FALLMASS_ANALYZE), std::vector<std::string>{"--version"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Analyze, text_all_outputs, false, std::vector<std::string>{}, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(Analyze, baseline_text_all_outputs, true, std::vector<std::string>{}, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(AnalyzeAlternately, text_all_outputs, std::vector<std::string>{})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(Analyze, json_all_outputs, false, std::vector<std::string>{"--json"}, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(AnalyzeAlternately, json_all_outputs, std::vector<std::string>{"--json"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(Analyze, json_all_outputs_large_chart, false, std::vector<std::string>{"--json", "--size", "1000x600"}, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The workbook alone adds a large share; without it, for comparison.
BENCHMARK_CAPTURE(Analyze, text_no_xlsx, false, std::vector<std::string>{}, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
