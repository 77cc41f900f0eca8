// SPDX-License-Identifier: GPL-3.0-or-later
// The work of one input that draws nothing, made on a thread of its own while the calling thread draws the
// pictures: the calculation, then the text export and the workbook when they are asked for. Each is made,
// or its failure kept, in that order; the caller waits for the one its step needs and raises the failure
// there, so the outputs are written and the failures reported in the windows' order. A thread that cannot
// be started costs only the overlap: the work is then done at once on the calling thread.
#pragma once

#include "analysis/Calculation.h"
#include "cli/AnalyzeOptions.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <thread>

struct TMeasureData;

namespace fm::cli {

// A file's bytes made ahead, or the failure to make them.
struct MadeBytes {
    std::string bytes;
    std::exception_ptr failure;

    // The bytes; raises the failure to make them.
    const std::string& made() const;
};

class WorkAhead {
public:
    enum Item { Calculation = 1, Text = 2, Workbook = 3 };

    // Starts the work on `d`, which must not change until the work is waited for or this is destroyed.
    // `unreadField` is what reading the parameters gave; `calculating`, that the calculation proceeds
    // (CalculationRefusal gave none). The calculation is made with `settings`.
    WorkAhead(const TMeasureData& d, const AnalyzeOptions& o, int unreadField, bool calculating,
              const CalculationSettings& settings);
    // Leaving early stops the work not yet begun and waits for the item under way.
    ~WorkAhead();
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // Each waits until its item is made (at once for an item not asked for).
    const std::shared_ptr<CalculationResult>& calculation();
    const MadeBytes& text();
    const MadeBytes& workbook();

private:
    void make(const std::stop_token& stop);
    void waitFor(Item item);

    const TMeasureData& m_data;
    const AnalyzeOptions& m_options;
    const int m_unreadField;
    const CalculationSettings m_settings;

    std::shared_ptr<CalculationResult> m_calculation = std::make_shared<CalculationResult>();
    MadeBytes m_text;
    MadeBytes m_workbook;
    std::atomic<int> m_made{0};  // the items made so far, in Item order
    std::jthread m_thread;       // asked to stop, then joined, when this is destroyed
};

}  // namespace fm::cli
