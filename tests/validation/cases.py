# SPDX-License-Identifier: GPL-3.0-or-later
"""The cases of the validation table: known powders, runs of several lengths and numbers of points, with and
without balance noise, and one row of results per case."""
from __future__ import annotations

import csv

import analyze
import planning
import powders

QUARTZ_IN_WATER = powders.Fluid()

# The spreads: log-normal geometric sd 1.5 (narrow) to 2.5 (broad); Rosin-Rammler n 3 (narrow) to 1 (broad).
POWDERS = [powders.Powder("lognormal", 20, sg) for sg in (1.5, 2.0, 2.5)] + \
          [powders.Powder("rosin-rammler", 20, n) for n in (3.0, 1.5, 1.0)]
RUN_OVER_MEDIAN_TIME = (1, 1.5, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 35)
POINTS = (10, 20, 30, 50, 70, 100)

# Other sizes and fluids: the error depends on the run only through run length / median settling time.
OTHER_CONDITIONS = [
    (powders.Powder("lognormal", 10, 2.0), QUARTZ_IN_WATER),
    (powders.Powder("lognormal", 40, 1.5), QUARTZ_IN_WATER),
    (powders.Powder("rosin-rammler", 60, 3.0), powders.Fluid(viscosity=0.0015, liquid_density=1100,
                                                             solid_density=4000, height=0.2)),
]

# The balance of the simulated driver: 2 mg noise, readings in whole mg; intervals and weights R tried.
NOISE_SD = 0.002
RESOLUTION = 0.001
NOISY_RUNS = [  # powder, run / median settling time, N: well-planned by the rule
    (powders.Powder("lognormal", 20, 1.5), 4, 50),
    (powders.Powder("lognormal", 20, 2.0), 6, 100),
    (powders.Powder("rosin-rammler", 20, 3.0), 3, 50),
    (powders.Powder("rosin-rammler", 20, 1.5), 6, 100),
]
NOISY_INTERVALS = (1, 5, 10, 20)
SMOOTHING = (None, 1000, 10000, 100000, 1000000)
SEEDS = (1, 2, 3, 4, 5)
# Powders that settle four times slower and four and sixteen times faster: the weight R that suits them.
SCALE_RUNS = [  # powder, run / median settling time, N, intervals
    (powders.Powder("lognormal", 10, 2.0), 6, 100, (10, 30)),
    (powders.Powder("lognormal", 40, 1.5), 4, 50, (2, 5)),
    (powders.Powder("lognormal", 80, 1.5), 4, 50, (1, 2)),
]
SCALE_SMOOTHING = (None, 100, 1000, 10000, 100000, 1000000, 10000000)
SCALE_SEEDS = (1, 2, 3)

# The grid the rule is measured on: powders of 20, 40 and 80 um (median settling times 278, 70 and 17 s) of
# the narrowest to the broadest spread, polled at intervals from t50/278 to t50/9, read exactly, in whole mg,
# and with 1 and 2 mg of noise in whole mg, each smoothed with the advised weight.
RULE_POWDERS = [powders.Powder("lognormal", d, sg) for d in (20, 40, 80) for sg in (1.3, 1.6, 2.0, 2.5)] + \
               [powders.Powder("rosin-rammler", d, n) for d in (20, 40, 80) for n in (1.0, 1.5, 2.0, 3.0, 4.0)]
RULE_INTERVALS = {20: (1, 5, 10, 20, 30), 40: (1, 2, 5, 10), 80: (1, 2)}
RULE_RUN_LENGTHS = (2, 3, 4, 5, 6, 8, 10, 12)
RULE_POINTS = (20, 50, 70, 100)
READINGS = {  # name: noise sd in g, resolution in g
    "exact": (0.0, 0.0),
    "whole mg": (0.0, 0.001),
    "1 mg noise": (0.001, 0.001),
    "2 mg noise": (0.002, 0.001),
}


def run_of(powder, fluid, run_over_median_time, points, interval=1, **balance):
    """A run of about the given length on whole multiples of the interval (at most 10000 samples)."""
    t50 = powders.median_settling_time(powder, fluid)
    count = max(3, round(run_over_median_time * t50 / interval))
    return powders.Run(duration=count * interval, interval=interval, points=points, **balance)


def exact_cases(run_lengths=RUN_OVER_MEDIAN_TIME, points=POINTS, powder_list=POWDERS):
    cases = [analyze.Case(p, run_of(p, QUARTZ_IN_WATER, k, n)) for p in powder_list for k in run_lengths
             for n in points]
    cases += [analyze.Case(p, run_of(p, f, k, n), fluid=f) for p, f in OTHER_CONDITIONS for k in (3, 5, 8)
              for n in (50, 100)]
    return cases


def noisy_cases(intervals=NOISY_INTERVALS, smoothing=SMOOTHING, seeds=SEEDS):
    return [analyze.Case(p, run_of(p, QUARTZ_IN_WATER, k, n, interval=iv, noise_sd=NOISE_SD,
                                   resolution=RESOLUTION, seed=seed), smooth=r)
            for p, k, n in NOISY_RUNS for iv in intervals for r in smoothing for seed in seeds]


def scale_cases():
    return [analyze.Case(p, run_of(p, QUARTZ_IN_WATER, k, n, interval=iv, noise_sd=NOISE_SD,
                                   resolution=RESOLUTION, seed=seed), smooth=r)
            for p, k, n, intervals in SCALE_RUNS for iv in intervals for r in SCALE_SMOOTHING
            for seed in SCALE_SEEDS]


def rule_cases(readings=tuple(READINGS), seeds=(1,), near_the_rule=True, powder_list=RULE_POWDERS,
               intervals=RULE_INTERVALS, run_lengths=RULE_RUN_LENGTHS, points=RULE_POINTS):
    """Runs of the rule's grid, smoothed with the advised weight. With near_the_rule only those whose exact
    curve comes near meeting the rule (the others are far from it whatever the noise)."""
    out = []
    for p in powder_list:
        t50 = powders.median_settling_time(p, QUARTZ_IN_WATER)
        for iv in intervals[p.median_um]:
            smooth = planning.advised_smoothing(t50, iv)
            for k in run_lengths:
                for n in points:
                    run = run_of(p, QUARTZ_IN_WATER, k, n, interval=iv)
                    if near_the_rule and not near(observed(analyze.Case(p, run)), n):
                        continue
                    for name in readings:
                        noise, resolution = READINGS[name]
                        for seed in (seeds if noise else (1,)):
                            out.append(analyze.Case(p, run_of(p, QUARTZ_IN_WATER, k, n, interval=iv, noise_sd=noise,
                                                              resolution=resolution, seed=seed), smooth=smooth))
    return out


def near(o: planning.Observed, points: int) -> bool:
    return (o.growth <= 1.25 * planning.GROWTH_LIMIT and o.run_over_half_mass_time <= 14
            and planning.MIN_SAMPLES_BEFORE_HALF_MASS - 2 <= o.samples_before_half_mass
            <= planning.MAX_SAMPLES_BEFORE_HALF_MASS + 3
            and points >= 0.8 * o.needed_points)


def reading_name(case: analyze.Case) -> str:
    return next(name for name, (noise, res) in READINGS.items()
                if (noise, res) == (case.run.noise_sd, case.run.resolution))


def observed(case: analyze.Case) -> planning.Observed:
    s = powders.measure(case.powder, case.fluid, case.run)
    return planning.observe(s.time, s.mass)


COLUMNS = ["law", "spread", "median_diameter_um", "true_median_radius_um", "viscosity", "liquid_density",
           "solid_density", "height", "run_s", "interval_s", "run_over_median_time", "points", "noise_mg",
           "resolution_mg", "smooth_R", "seed", "growth", "needed_points", "samples_before_half_mass",
           "run_over_half_mass_time", "well_planned", "chosen",
           "chosen_median_um", "chosen_error"]
for _law in analyze.LAWS:
    COLUMNS += [_law + "_median_um", _law + "_error"]


def row(result: analyze.Result) -> dict:
    c = result.case
    o = observed(c)
    r = {"law": c.powder.law, "spread": c.powder.spread, "median_diameter_um": c.powder.median_um,
         "true_median_radius_um": c.powder.median_radius_um, "viscosity": c.fluid.viscosity,
         "liquid_density": c.fluid.liquid_density, "solid_density": c.fluid.solid_density,
         "height": c.fluid.height, "run_s": c.run.duration, "interval_s": c.run.interval,
         "run_over_median_time": round(c.run_over_median_time(), 3), "points": c.run.points,
         "noise_mg": c.run.noise_sd * 1000, "resolution_mg": c.run.resolution * 1000,
         "smooth_R": "" if c.smooth is None else c.smooth, "seed": c.run.seed if c.run.noise_sd else "",
         "growth": round(o.growth, 4), "needed_points": o.needed_points,
         "samples_before_half_mass": o.samples_before_half_mass,
         "run_over_half_mass_time": round(o.run_over_half_mass_time, 3),
         "well_planned": int(o.well_planned(c.run.points)), "chosen": result.chosen or "",
         "chosen_median_um": fmt(result.medians.get(result.chosen)) if result.chosen else "",
         "chosen_error": fmt(result.chosen_error())}
    for law in analyze.LAWS:
        r[law + "_median_um"] = fmt(result.medians.get(law))
        r[law + "_error"] = fmt(result.relative_error(law))
    return r


def fmt(v):
    return "" if v is None else "%.4f" % v


def write_csv(path, rows):
    with open(path, "w", newline="") as out:
        w = csv.DictWriter(out, fieldnames=COLUMNS, lineterminator="\n")
        w.writeheader()
        w.writerows(rows)


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))
