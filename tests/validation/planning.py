# SPDX-License-Identifier: GPL-3.0-or-later
"""The run-planning rule, read off the samples of a run as the polling status line reads it.

A run of length T is well planned for N points, smoothed before the calculation with the advised weight
(advised_smoothing), when
- the mass grows slowly at its end: growth = (T / M) dM/dt <= 0.08, M and dM/dt from the least-squares
  line through the samples of the last tenth of the run, masses counted from the lightest sample;
- 7 to 12 samples fall before tau_half, the first sample time at which the pan held half of that mass;
- T <= 12 tau_half; and
- N * tau_half / T >= 5.
"""
from __future__ import annotations

import math
from dataclasses import dataclass

import numpy as np

GROWTH_LIMIT = 0.08
MIN_SAMPLES_BEFORE_HALF_MASS = 7
MAX_SAMPLES_BEFORE_HALF_MASS = 12
MAX_RUN_OVER_HALF_MASS_TIME = 12.0
POINTS_BEFORE_HALF_MASS = 5.0


@dataclass(frozen=True)
class Observed:
    growth: float
    half_mass_time: float
    needed_points: int
    samples_before_half_mass: int
    run_over_half_mass_time: float

    def sampling_fits(self) -> bool:
        return MIN_SAMPLES_BEFORE_HALF_MASS <= self.samples_before_half_mass <= MAX_SAMPLES_BEFORE_HALF_MASS

    def well_planned(self, points: int) -> bool:
        return (self.growth <= GROWTH_LIMIT and self.sampling_fits()
                and self.run_over_half_mass_time <= MAX_RUN_OVER_HALF_MASS_TIME and points >= self.needed_points)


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
    ratio = t_end / half
    return Observed(t_end * max(slope, 0.0) / value, half, math.ceil(POINTS_BEFORE_HALF_MASS * ratio), below, ratio)


def advised_smoothing(median_settling_time: float, interval: float) -> int:
    """The weight R the docs advise: (0.4 t50)^4 / interval, to one significant digit, at most 2e9."""
    r = (0.4 * median_settling_time) ** 4 / interval
    e = math.floor(math.log10(r))
    return int(min(2e9, round(r / 10 ** e) * 10 ** e))
