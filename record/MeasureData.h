// SPDX-License-Identifier: GPL-3.0-or-later
// The one measurement record of Fallmass: up to 10000 samples (time in s, mass in g) and the five
// inputs of the sedimentation calculation. Its bytes are the layout of the ".dat" measurement file.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t MaxSamples = 10000;

#pragma pack(push, 1)
// Sample i (1-based, 1..Count) is Time[i - 1], Mass[i - 1]. Slots above Count keep whatever was there.
struct TMeasureData {
    int32_t Count;
    double Time[MaxSamples];
    double Mass[MaxSamples];
    int32_t CalcPoints;
    double Viscosity;
    double LiquidDensity;
    double SubstanceDensity;
    double Height;
};
#pragma pack(pop)

static_assert(sizeof(TMeasureData) == 160040, "the record is the 160040-byte measurement file");
static_assert(offsetof(TMeasureData, CalcPoints) == 160004);

// Holds a record at an address 4 past a multiple of 8, so that Time and Mass, which follow the 4-byte
// Count, are 8-byte aligned and can be handed to the numerical routines as plain double arrays.
struct alignas(8) MeasureRecord {
    std::byte lead[4]{};
    TMeasureData data{};
};
static_assert(offsetof(MeasureRecord, data) == 4);

// The series of a record as aligned arrays (the record must live in a MeasureRecord or be so aligned).
inline double* TimeSeries(TMeasureData& d)
{
    return reinterpret_cast<double*>(reinterpret_cast<std::byte*>(&d) + offsetof(TMeasureData, Time));
}
inline double* MassSeries(TMeasureData& d)
{
    return reinterpret_cast<double*>(reinterpret_cast<std::byte*>(&d) + offsetof(TMeasureData, Mass));
}
inline const double* TimeSeries(const TMeasureData& d) { return TimeSeries(const_cast<TMeasureData&>(d)); }
inline const double* MassSeries(const TMeasureData& d) { return MassSeries(const_cast<TMeasureData&>(d)); }

// Sets the five calculation inputs to their defaults: 10 points, 0.001 Pa s, 1000 and 2700 kg/m3, 0.1 m.
void SetDefaultParameters(TMeasureData& d);
// The built-in test example: 600 samples, Time[i] = i, Mass[i] = ln(i + 50) / 12, default inputs.
void FillTestExample(TMeasureData& d);
