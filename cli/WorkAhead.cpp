// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WorkAhead.h"

#include "cli/TextFiles.h"
#include "record/MeasureData.h"
#include "record/MeasureFiles.h"
#include "record/Workbook.h"

#include <system_error>

namespace fm::cli {

namespace {

template <typename Make>
void makeBytes(MadeBytes& out, Make make)
{
    try {
        out.bytes = make();
    } catch (...) {
        out.failure = std::current_exception();
    }
}

}  // namespace

const std::string& MadeBytes::made() const
{
    if (failure)
        std::rethrow_exception(failure);
    return bytes;
}

WorkAhead::WorkAhead(const TMeasureData& d, const AnalyzeOptions& o, int unreadField, bool calculating,
                     const CalculationSettings& settings)
    : m_data(d), m_options(o), m_unreadField(unreadField), m_settings(settings)
{
    // A refused calculation is only its message, made at once like everything when nothing large is asked.
    if (!calculating && o.outputs.txt.empty() && o.outputs.xlsx.empty()) {
        make({});
        return;
    }
    try {
        m_thread = std::jthread([this](const std::stop_token& stop) { make(stop); });
    } catch (const std::system_error&) {
        make({});
    }
}

WorkAhead::~WorkAhead()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void WorkAhead::make(const std::stop_token& stop)
{
    auto step = [&](Item item, auto work) {
        if (stop.stop_requested())
            return false;
        work();
        m_made.store(item);
        m_made.notify_all();
        return true;
    };
    const TMeasureData& d = m_data;
    const char sep = m_options.separator;
    step(Calculation, [&] { *m_calculation = RunCalculation(d, m_unreadField, m_settings); }) &&
        step(Text, [&] {
            if (!m_options.outputs.txt.empty())
                makeBytes(m_text, [&] { return TextExportBytes(d, sep); });
        }) &&
        step(Workbook, [&] {
            if (!m_options.outputs.xlsx.empty())
                makeBytes(m_workbook, [&] { return SeriesWorkbookBytes(d.Count, TimeSeries(d), MassSeries(d)); });
        });
}

void WorkAhead::waitFor(Item item)
{
    for (int made = m_made.load(); made < item; made = m_made.load())
        m_made.wait(made);
}

const std::shared_ptr<CalculationResult>& WorkAhead::calculation()
{
    waitFor(Calculation);
    return m_calculation;
}

const MadeBytes& WorkAhead::text()
{
    waitFor(Text);
    return m_text;
}

const MadeBytes& WorkAhead::workbook()
{
    waitFor(Workbook);
    return m_workbook;
}

}  // namespace fm::cli
