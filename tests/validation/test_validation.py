#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How close fallmass-analyze comes to powders of known size: the bands docs/validation.md promises.

    python3 tests/validation/test_validation.py build/cli/fallmass-analyze

Generates exact settling curves and noisy balance readings of known powders, analyses them with
fallmass-analyze as a process and holds every well-planned run to its band. About 15 s.
"""
from __future__ import annotations

import math
import os
import sys
import unittest

import numpy as np
from scipy import integrate

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import analyze  # noqa: E402
import cases  # noqa: E402
import planning  # noqa: E402
import powders  # noqa: E402

ANALYZER = None
QUARTZ = powders.Fluid()

# The bands of the runs the rule calls long enough, smoothed with the advised weight: the extremes of
# docs/validation.md ("The band over these runs") rounded outward; exact readings and whole-mg steps, and
# readings with 1 or 2 mg of noise.
QUIET_BAND = (-0.10, 0.10)
NOISY_BAND = (-0.15, 0.15)


class Generator(unittest.TestCase):
    """The closed forms of the settling curve against a direct integration of Stokes settling."""

    def test_closed_forms_match_the_integral_over_the_size_distribution(self):
        fluid = powders.Fluid()
        for powder in (powders.Powder("lognormal", 20, 2.0), powders.Powder("rosin-rammler", 30, 1.5)):
            for t in (10.0, 300.0, 5000.0):
                dt = float(powders.clearing_diameter(t, fluid))
                # P(t)/M = share coarser than D_t + integral over finer sizes of (v t / h) dF
                density = lambda d: float(np.gradient(powder.undersize(np.array([d * 0.999, d * 1.001])),
                                                      d * 0.002)[0])
                finer, _ = integrate.quad(lambda d: (d / dt) ** 2 * density(d), dt * 1e-4, dt, limit=200)
                direct = 1 - float(powder.undersize(np.array(dt))) + finer
                self.assertAlmostEqual(float(powders.settled_mass(t, powder, fluid)) / powder.total_mass,
                                       direct, delta=1e-5, msg="%s at %g s" % (powder.label(), t))

    def test_median_particle_settles_in_the_median_settling_time(self):
        fluid = powders.Fluid()
        powder = powders.Powder("lognormal", 20, 2.0)
        t50 = powders.median_settling_time(powder, fluid)
        self.assertAlmostEqual(t50, 278.0, delta=0.1)
        self.assertAlmostEqual(float(powders.clearing_diameter(t50, fluid)), 20e-6, delta=1e-12)
        self.assertAlmostEqual(float(powder.undersize(np.array(20e-6))), 0.5, delta=1e-12)
        rr = powders.Powder("rosin-rammler", 20, 1.5)
        self.assertAlmostEqual(float(rr.undersize(np.array(20e-6))), 0.5, delta=1e-12)

    def test_record_is_the_measurement_file(self):
        series = powders.measure(powders.Powder("lognormal", 20, 2.0), powders.Fluid(),
                                 powders.Run(duration=30, interval=3, points=17, noise_sd=0.002,
                                             resolution=0.001))
        data = powders.record_bytes(series)
        self.assertEqual(len(data), 160040)
        self.assertEqual(int.from_bytes(data[:4], "little"), 10)
        self.assertEqual(np.frombuffer(data[4:84], "<f8").tolist(), [3.0 * k for k in range(1, 11)])
        masses = np.frombuffer(data[80004:80084], "<f8")
        self.assertTrue(np.allclose(masses * 1000, np.round(masses * 1000)), "whole milligrams")
        self.assertEqual(int.from_bytes(data[160004:160008], "little"), 17)


class Accuracy(unittest.TestCase):
    """Every run of the rule's grid that the rule calls long enough stays inside its band: powders of 20, 40
    and 80 um of every spread, polled coarsely and finely, exact, in whole mg and noisy, smoothed as advised."""

    @classmethod
    def setUpClass(cls):
        grid = cases.rule_cases(seeds=(1, 2), run_lengths=(3, 4, 5, 6, 8, 10), points=(20, 50, 100))
        cls.well = [c for c in grid if cases.observed(c).well_planned(c.run.points)]
        cls.results = analyze.analyze(ANALYZER, cls.well)

    @staticmethod
    def label(result):
        c = result.case
        return "%s, %.1f t50, every %g s, N %d, %s seed %d" % (c.powder.label(), c.run_over_median_time(),
                                                              c.run.interval, c.run.points, cases.reading_name(c),
                                                              c.run.seed)

    def test_the_rule_leaves_enough_runs_of_every_narrow_and_middle_powder_and_reading(self):
        covered = {(c.powder.law, c.powder.spread) for c in self.well}
        for law, spread in (("lognormal", 1.3), ("lognormal", 1.6), ("lognormal", 2.0),
                            ("rosin-rammler", 2.0), ("rosin-rammler", 3.0), ("rosin-rammler", 4.0)):
            self.assertIn((law, spread), covered)
        readings = {cases.reading_name(c) for c in self.well}
        self.assertEqual(readings, set(cases.READINGS))
        sizes = {c.powder.median_um for c in self.well}
        self.assertEqual(sizes, {20, 40, 80})

    def test_runs_the_rule_calls_long_enough_stay_in_their_band(self):
        for result in self.results:
            label = self.label(result)
            self.assertIsNone(result.error, label)
            error = result.chosen_error()
            self.assertIsNotNone(error, label)
            low, high = NOISY_BAND if result.case.run.noise_sd else QUIET_BAND
            self.assertTrue(low <= error <= high, "%s: off by %+.1f %%" % (label, 100 * error))

    def test_the_report_d50_is_the_median_radius_not_the_diameter(self):
        # A run that meets the rule reads about the true median radius: half the mass-median diameter.
        for result in self.results[:20]:
            self.assertAlmostEqual(result.medians["LogNormal"] / result.case.powder.median_radius_um, 1.0,
                                   delta=0.2, msg=self.label(result))


class CurveFit(unittest.TestCase):
    """The fit of the whole curve reads the true median diameter from exact and noisy runs of at least two
    median settling times, polled every 1 to 30 s, and says when a run is too short to tell."""

    # The corners of the range: 2 to 80 um, the narrowest and widest spreads, 2 and 10 t50, 1 to 30 s.
    CORNERS = [
        (powders.Powder("lognormal", 2, 1.3), 2, 30), (powders.Powder("lognormal", 2, 2.5), 10, 30),
        (powders.Powder("lognormal", 20, 2.0), 3, 1), (powders.Powder("lognormal", 80, 1.3), 10, 1),
        (powders.Powder("lognormal", 80, 2.5), 2, 1), (powders.Powder("rosin-rammler", 2, 4.0), 2, 30),
        (powders.Powder("rosin-rammler", 2, 1.0), 10, 30), (powders.Powder("rosin-rammler", 20, 2.0), 4, 5),
        (powders.Powder("rosin-rammler", 80, 4.0), 10, 1), (powders.Powder("rosin-rammler", 80, 1.0), 2, 1),
    ]
    SEEDS = (1, 2, 3, 4, 5)

    @classmethod
    def run_of(cls, powder, runs, interval, **noise):
        duration = runs * powders.median_settling_time(powder, QUARTZ)
        return powders.Run(duration=round(duration / interval) * interval, interval=interval, points=20, **noise)

    @classmethod
    def setUpClass(cls):
        exact = [analyze.Case(p, cls.run_of(p, runs, interval)) for p, runs, interval in cls.CORNERS]
        noisy = [analyze.Case(p, cls.run_of(p, runs, interval, noise_sd=0.001, resolution=0.001, seed=seed))
                 for p, runs, interval in cls.CORNERS for seed in cls.SEEDS]
        short = [analyze.Case(p, cls.run_of(p, runs, 1, noise_sd=0.001, resolution=0.001, seed=seed))
                 for p in (powders.Powder("lognormal", 20, 2.0), powders.Powder("rosin-rammler", 20, 1.5))
                 for runs in (0.5, 0.9) for seed in (1, 2)]
        results = analyze.analyze(ANALYZER, exact + noisy + short)
        cls.exact = results[:len(exact)]
        cls.noisy = results[len(exact):len(exact) + len(noisy)]
        cls.short = results[len(exact) + len(noisy):]

    @staticmethod
    def label(result):
        return "%s, %.1f t50, every %g s, seed %d" % (result.case.powder.label(), result.case.run_over_median_time(),
                                                      result.case.run.interval, result.case.run.seed)

    @staticmethod
    def error(result):
        return result.curve_law()["d50_um"] / result.case.powder.median_um - 1

    def test_exact_curves_read_the_true_median_diameter_within_one_percent(self):
        for result in self.exact:
            self.assertIsNotNone(result.curve_fit, self.label(result))
            true_law = "LogNormal" if result.case.powder.law == "lognormal" else "Rosin-Rammler"
            self.assertEqual(result.curve_fit["best"], true_law, self.label(result))
            self.assertLessEqual(abs(self.error(result)), 0.01,
                                 "%s: off by %+.2f %%" % (self.label(result), 100 * self.error(result)))
            law = result.curve_law()
            self.assertAlmostEqual(law["r50_um"] * 2, law["d50_um"])
            self.assertLess(law["d10_um"], law["d50_um"])
            self.assertLess(law["d50_um"], law["d90_um"])

    def test_noisy_curves_read_within_three_percent_and_the_interval_holds_the_truth(self):
        holding = 0
        for result in self.noisy:
            self.assertLessEqual(abs(self.error(result)), 0.03,
                                 "%s: off by %+.2f %%" % (self.label(result), 100 * self.error(result)))
            low, high = result.curve_law()["d50_ci95_um"]
            self.assertIsNotNone(low, self.label(result))
            self.assertIsNotNone(high, self.label(result))
            holding += low <= result.case.powder.median_um <= high
        self.assertGreaterEqual(holding, 0.9 * len(self.noisy), "%d of %d" % (holding, len(self.noisy)))

    def test_a_run_shorter_than_the_median_settling_time_gives_no_interval(self):
        for result in self.short:
            for law in result.curve_fit["laws"]:
                if law["d50_um"] is None:
                    continue
                self.assertEqual(law["d50_ci95_um"], [None, None], self.label(result) + " " + law["name"])
                self.assertEqual(law["d50_ci95_status"], "run_too_short", self.label(result) + " " + law["name"])


class Rule(unittest.TestCase):
    """The rule refuses the runs that read outside the band: too short, too long, polled too coarsely for the
    coarse half or too finely for the balance's noise."""

    def test_runs_of_the_report_that_missed_the_median_are_not_well_planned(self):
        fluid = powders.Fluid()
        powder = powders.Powder("lognormal", 20, 2.0)
        for duration, points in ((600, 20), (3000, 50), (10000, 100)):
            s = powders.measure(powder, fluid, powders.Run(duration=duration, points=points))
            self.assertFalse(planning.observe(s.time, s.mass).well_planned(points), duration)

    def test_sampling_outside_the_rule_reads_outside_the_band_and_is_refused(self):
        fluid = powders.Fluid()
        # A fast powder polled every second (173 samples over 10 t50), exact, as it is and smoothed as
        # advised; and a 20 um powder polled every 2 and 5 s with 2 mg of noise, smoothed as advised.
        fast = powders.Powder("lognormal", 80, 2.0)
        t50 = powders.median_settling_time(fast, fluid)
        silt = powders.Powder("lognormal", 20, 2.0)
        t50_silt = powders.median_settling_time(silt, fluid)
        coarse = [analyze.Case(fast, cases.run_of(fast, fluid, 10, 100), smooth=smooth)
                  for smooth in (None, planning.advised_smoothing(t50, 1))]
        fine = [analyze.Case(silt, cases.run_of(silt, fluid, k, 100, interval=iv, noise_sd=0.002, resolution=0.001,
                                                seed=seed), smooth=planning.advised_smoothing(t50_silt, iv))
                for iv in (2, 5) for k in (4, 6) for seed in (1, 2)]
        for case in coarse + fine:
            o = cases.observed(case)
            self.assertFalse(o.well_planned(case.run.points), case)
        for case in fine:
            self.assertGreater(cases.observed(case).samples_before_half_mass, planning.MAX_SAMPLES_BEFORE_HALF_MASS)
        results = analyze.analyze(ANALYZER, coarse + fine)
        self.assertLess(results[0].chosen_error(), QUIET_BAND[0])
        worst = min(r.chosen_error() for r in results[len(coarse):])
        self.assertLess(worst, NOISY_BAND[0])

    def test_noise_does_not_move_the_observables_far(self):
        fluid = powders.Fluid()
        powder = powders.Powder("lognormal", 20, 1.5)
        exact = cases.observed(analyze.Case(powder, cases.run_of(powder, fluid, 4, 50, interval=15)))
        noisy = cases.observed(analyze.Case(powder, cases.run_of(powder, fluid, 4, 50, interval=15, noise_sd=0.002,
                                                                 resolution=0.001)))
        self.assertAlmostEqual(noisy.growth, exact.growth, delta=0.01)
        self.assertLessEqual(abs(noisy.samples_before_half_mass - exact.samples_before_half_mass), 1)
        self.assertLessEqual(abs(noisy.needed_points - exact.needed_points), 0.1 * exact.needed_points)
        self.assertTrue(exact.well_planned(50))
        self.assertTrue(math.isfinite(noisy.half_mass_time))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ANALYZER = sys.argv.pop(1)
    unittest.main(verbosity=2)
