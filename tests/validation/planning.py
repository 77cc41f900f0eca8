# SPDX-License-Identifier: GPL-3.0-or-later
"""The run-planning rule, read off the samples of a run as the polling status line reads it.

A run of length T is well planned for N points when
- the mass grows slowly at its end: growth = (T / M) dM/dt <= 0.08, M and dM/dt from the least-squares
  line through the samples of the last tenth of the run, masses counted from the lightest sample; and
- N * tau_half / T >= 4, tau_half the first sample time at which the pan held half of that mass.
"""
from __future__ import annotations

import math
from dataclasses import dataclass

import numpy as np

GROWTH_LIMIT = 0.08
POINTS_BEFORE_HALF_MASS = 4.0


@dataclass(frozen=True)
class Observed:
    growth: float
    half_mass_time: float
    needed_points: int

    def well_planned(self, points: int) -> bool:
        return self.growth <= GROWTH_LIMIT and points >= self.needed_points


def observe(time: np.ndarray, mass: np.ndarray) -> Observed:
    t_end = time[-1]
    m = mass - mass.min()
    window = time >= 0.9 * t_end
    if window.sum() < 5:
        window = np.zeros_like(window)
        window[-5:] = True
    slope, intercept = np.polyfit(time[window], m[window], 1)
    value = intercept + slope * t_end
    below = int(np.count_nonzero(m < value / 2))
    half = time[min(below, len(time) - 1)]
    return Observed(t_end * slope / value, half, math.ceil(POINTS_BEFORE_HALF_MASS * t_end / half))
