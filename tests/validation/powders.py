# SPDX-License-Identifier: GPL-3.0-or-later
"""Settling curves of powders of known size, written as Fallmass measurement files.

The curve is worked out from first principles, not from Fallmass's analysis: a suspension that is
homogeneous at t = 0 over a column of height h above the pan, every particle falling at its Stokes
velocity

    v(D) = (rho_s - rho_l) g D^2 / (18 eta).

At time t every particle coarser than D_t (the diameter that falls the whole height in t) has reached
the pan; of each finer size the share v(D) t / h has. With the mass distribution F(D) of the powder and
its total mass M the pan holds

    P(t) = M [ 1 - F(D_t) + (t / h) * integral_0^D_t v(D) dF(D) ]
         = M [ 1 - F(D_t) + E(D^2; D < D_t) / D_t^2 ].

Both size laws used here have a closed form for the partial second moment:
- log-normal (by mass, median D50, geometric standard deviation sg, s = ln sg):
  F(D) = Phi(ln(D / D50) / s), E(D^2; D < x) = D50^2 exp(2 s^2) Phi(ln(x / D50) / s - 2 s);
- Rosin-Rammler (F(D) = 1 - exp(-(D / b)^n), median D50 = b (ln 2)^(1/n)):
  E(D^2; D < x) = b^2 Gamma(1 + 2/n) P(1 + 2/n, (x / b)^n), P the regularised lower incomplete gamma.

The balance adds normal noise and shows whole multiples of its resolution (halves to even). Samples are
taken as polling takes them: sample k at k times the interval, k = 1..count.
"""
from __future__ import annotations

import math
import struct
from dataclasses import dataclass, field

import numpy as np
from scipy import special

G = 9.81          # m/s2, as the analysis takes it
MAX_SAMPLES = 10000
RECORD_FORMAT = "<i%dd%ddi4d" % (MAX_SAMPLES, MAX_SAMPLES)
assert struct.calcsize(RECORD_FORMAT) == 160040


@dataclass(frozen=True)
class Fluid:
    viscosity: float = 0.001          # Pa s, water at 20 C
    liquid_density: float = 1000.0    # kg/m3
    solid_density: float = 2650.0     # kg/m3, quartz
    height: float = 0.1               # m


@dataclass(frozen=True)
class Powder:
    law: str                  # "lognormal" or "rosin-rammler"
    median_um: float          # mass-median diameter D50, um
    spread: float             # geometric sd (log-normal) or uniformity n (Rosin-Rammler)
    total_mass: float = 3.0   # g finally on the pan

    @property
    def median_radius_um(self) -> float:
        return self.median_um / 2

    def label(self) -> str:
        name = "log-normal sg" if self.law == "lognormal" else "Rosin-Rammler n"
        return "%s %g, D50 %g um" % (name, self.spread, self.median_um)

    def undersize(self, d_m: np.ndarray) -> np.ndarray:
        """F(D): mass fraction finer than D (D in m)."""
        d50 = self.median_um * 1e-6
        if self.law == "lognormal":
            return special.ndtr(np.log(d_m / d50) / math.log(self.spread))
        b = d50 / math.log(2) ** (1 / self.spread)
        return -np.expm1(-(d_m / b) ** self.spread)

    def partial_second_moment(self, x_m: np.ndarray) -> np.ndarray:
        """E(D^2; D < x) in m2."""
        d50 = self.median_um * 1e-6
        if self.law == "lognormal":
            s = math.log(self.spread)
            return d50 ** 2 * math.exp(2 * s * s) * special.ndtr(np.log(x_m / d50) / s - 2 * s)
        n = self.spread
        b = d50 / math.log(2) ** (1 / n)
        return b * b * special.gamma(1 + 2 / n) * special.gammainc(1 + 2 / n, (x_m / b) ** n)


def stokes_velocity(d_m, fluid: Fluid):
    return (fluid.solid_density - fluid.liquid_density) * G * np.asarray(d_m) ** 2 / (18 * fluid.viscosity)


def clearing_diameter(t_s, fluid: Fluid):
    """Diameter in m of the particle that falls the whole height in t seconds."""
    return np.sqrt(18 * fluid.viscosity * fluid.height
                   / ((fluid.solid_density - fluid.liquid_density) * G * np.asarray(t_s, dtype=float)))


def settling_time(d_m, fluid: Fluid):
    return fluid.height / stokes_velocity(d_m, fluid)


def median_settling_time(powder: Powder, fluid: Fluid) -> float:
    """Seconds for the mass-median particle to fall the height."""
    return float(settling_time(powder.median_um * 1e-6, fluid))


def settled_mass(t_s, powder: Powder, fluid: Fluid) -> np.ndarray:
    """Mass in g on the pan at times t (s, > 0)."""
    dt = clearing_diameter(t_s, fluid)
    fraction = 1 - powder.undersize(dt) + powder.partial_second_moment(dt) / dt ** 2
    return powder.total_mass * fraction


@dataclass(frozen=True)
class Run:
    duration: float             # s, time of the last sample
    interval: float = 1.0       # s between samples
    points: int = 20            # N of the calculation
    noise_sd: float = 0.0       # g
    resolution: float = 0.0     # g, 0: exact readings
    seed: int = 1

    @property
    def count(self) -> int:
        return int(round(self.duration / self.interval))


@dataclass
class Series:
    time: np.ndarray
    mass: np.ndarray
    fluid: Fluid
    points: int
    extra: dict = field(default_factory=dict)


def measure(powder: Powder, fluid: Fluid, run: Run) -> Series:
    """The samples a balance under the column gives during the run."""
    n = run.count
    if not 3 <= n <= MAX_SAMPLES:
        raise ValueError("a run of %d samples does not fit a measurement file" % n)
    t = run.interval * np.arange(1, n + 1, dtype=float)
    m = settled_mass(t, powder, fluid)
    if run.noise_sd > 0:
        m = m + np.random.default_rng(run.seed).normal(0.0, run.noise_sd, n)
    if run.resolution > 0:
        m = np.round(m / run.resolution) * run.resolution   # numpy rounds halves to even
    return Series(t, m, fluid, run.points)


def record_bytes(series: Series) -> bytes:
    """The 160040-byte little-endian measurement record."""
    n = len(series.time)
    time = np.zeros(MAX_SAMPLES)
    mass = np.zeros(MAX_SAMPLES)
    time[:n] = series.time
    mass[:n] = series.mass
    f = series.fluid
    return struct.pack(RECORD_FORMAT, n, *time, *mass, series.points, f.viscosity, f.liquid_density,
                       f.solid_density, f.height)


def write_record(path, series: Series) -> None:
    with open(path, "wb") as out:
        out.write(record_bytes(series))
