// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/MeasureData.h"

#include "numeric/Checked.h"

void SetDefaultParameters(TMeasureData& d)
{
    d.CalcPoints = 10;
    d.Viscosity = 0.001;
    d.LiquidDensity = 1000;
    d.SubstanceDensity = 2700;
    d.Height = 0.1;
}

void FillTestExample(TMeasureData& d)
{
    constexpr int32_t testCount = 600;
    d.Count = testCount;
    SetDefaultParameters(d);
    // Direct member access: the record need not be aligned here.
    for (int32_t i = 1; i <= testCount; ++i) {
        d.Time[i - 1] = i;
        d.Mass[i - 1] = (fm::Ln(fm::Real(i + 50)) / fm::Real(12)).value();
    }
}
