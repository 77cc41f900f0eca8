#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The fit of the whole curve beside the original calculation on the corner grid of the validation suite.

    python3 tests/validation/curve_fit_table.py build/cli/fallmass-analyze

Prints the Markdown table of docs/validation.md ("The fit of the whole curve"): per corner, the error of the
best fitted law's d50 on the exact curve and over noisy seeds (1 mg noise, whole mg), how often its 95 %
interval held the true median, and the original calculation's chosen d50 (a radius, doubled) on the same
exact run with N = 20.
"""
from __future__ import annotations

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import analyze  # noqa: E402
import test_validation  # noqa: E402

SEEDS = tuple(range(1, 21))


def main(analyzer: str) -> None:
    grid = test_validation.CurveFit.CORNERS
    run_of = test_validation.CurveFit.run_of
    exact = analyze.analyze(analyzer, [analyze.Case(p, run_of(p, runs, interval)) for p, runs, interval in grid])
    noisy = analyze.analyze(analyzer, [analyze.Case(p, run_of(p, runs, interval, noise_sd=0.001, resolution=0.001,
                                                              seed=seed))
                                       for p, runs, interval in grid for seed in SEEDS])
    print("| powder (D50) | run / t50 | interval, s | samples | exact: best law, d50 error | 1 mg noise: d50 error "
          "(smallest … largest) | interval holds the truth | original calculation, chosen d50 × 2, error |")
    print("|---|---|---|---|---|---|---|---|")
    held = total = 0
    for k, ((powder, runs, interval), e) in enumerate(zip(grid, exact)):
        seeds = noisy[k * len(SEEDS):(k + 1) * len(SEEDS)]
        errors = [r.curve_law()["d50_um"] / powder.median_um - 1 for r in seeds]
        holds = sum(1 for r in seeds if r.curve_law()["d50_ci95_um"][0] is not None
                    and r.curve_law()["d50_ci95_um"][0] <= powder.median_um <= r.curve_law()["d50_ci95_um"][1])
        held += holds
        total += len(seeds)
        best = e.curve_law()
        original = e.chosen_error()
        print("| %s | %g | %g | %d | %s %+.3f %% | %+.2f … %+.2f %% | %d of %d | %s |" % (
            powder.label().replace(" um", " µm"), runs, interval, e.case.run.count, best["name"],
            100 * (best["d50_um"] / powder.median_um - 1), 100 * min(errors), 100 * max(errors), holds, len(seeds),
            "%+.1f %%" % (100 * original) if original is not None else "none"))
    print("\nThe interval held the true median in %d of %d noisy runs (%.1f %%)." % (held, total, 100.0 * held / total))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
