// SPDX-License-Identifier: GPL-3.0-or-later
// Small shared helpers of the analysis tests: a heap-held measurement record and a few typical series.
#pragma once

#include "record/MeasureData.h"

#include <functional>
#include <memory>

namespace fm::test {

// A record with the default inputs and the samples t_k = k, M_k = f(k), k = 1..count.
inline std::unique_ptr<MeasureRecord> MakeRecord(int32_t count, const std::function<double(int)>& mass)
{
    auto record = std::make_unique<MeasureRecord>();
    TMeasureData& d = record->data;
    d.Count = count;
    SetDefaultParameters(d);
    for (int k = 1; k <= count; ++k) {
        d.Time[k - 1] = k;
        d.Mass[k - 1] = mass(k);
    }
    return record;
}

inline std::unique_ptr<MeasureRecord> MakeTestExample(int32_t points)
{
    auto record = std::make_unique<MeasureRecord>();
    FillTestExample(record->data);
    record->data.CalcPoints = points;
    return record;
}

}  // namespace fm::test
