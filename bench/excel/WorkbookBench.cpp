// SPDX-License-Identifier: GPL-3.0-or-later
// A full series (10000 samples) written as a finished workbook file; target at most 50 ms.
#include "record/Workbook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

struct Series {
    std::vector<double> time, mass;
    explicit Series(int n) : time(n), mass(n)
    {
        for (int i = 1; i <= n; ++i) {
            time[i - 1] = 3.0 * i;
            mass[i - 1] = std::log(i + 50.0) / 12;  // 16-17 significant digits, like real readings
        }
    }
};

void WriteWorkbook(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Series s(n);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("bench.xlsx")).toStdString();
    for (auto _ : state)
        fm::WriteSeriesWorkbook(path, n, s.time.data(), s.mass.data());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(WriteWorkbook)->Arg(600)->Arg(10000)->Unit(benchmark::kMillisecond);

// As "В Excel" runs it: each row read through a callback and pending events let through after every row.
void WriteWorkbookLettingEventsThrough(benchmark::State& state)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const int n = static_cast<int>(state.range(0));
    const Series s(n);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("bench.xlsx")).toStdString();
    for (auto _ : state)
        fm::WriteSeriesWorkbook(
            path, n, [&](int32_t i) { return fm::WorkbookRow{s.time[i - 1], s.mass[i - 1]}; },
            [] { QCoreApplication::processEvents(); });
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(WriteWorkbookLettingEventsThrough)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
