// SPDX-License-Identifier: GPL-3.0-or-later
// The size-class table of one sedimentation analysis: classes by upper radius, ascending, with their mass
// in whole percent of the largest class increment. Built by the law fitting, read by the fits and the
// distribution picture. Class i (1-based) is held at index i - 1.
#pragma once

#include <cstdint>

constexpr int32_t MaxSizeClasses = 10000;

struct TSizeClasses {
    uint16_t ClassCount = 0;            // classes in use
    double Radius[MaxSizeClasses] = {};   // upper radius of the class, um, ascending
    uint16_t Weight[MaxSizeClasses] = {}; // mass of the class, whole percent of the largest increment (0..100)
};
