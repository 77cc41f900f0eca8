#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws docs/validation-curve-fit.png: the fit of the whole curve beside the original calculation.

    python3 tests/validation/plot_curve_fit.py build/cli/fallmass-analyze

On the grid of the original calculation's tables (log-normal sg 2 and Rosin-Rammler n 1.5, D50 = 20 um,
quartz in water over 0.1 m, polled every second, runs of 1 to 35 median settling times): the best fitted
law's d50 against the true median diameter, exact and with 1 mg of noise in whole mg (five seeds, the band
from the smallest to the largest error), and the original calculation's chosen d50 (a radius, doubled) with
N = 20, 50 and 100. Runs the analyser (about a minute); needs matplotlib.
"""
from __future__ import annotations

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import analyze  # noqa: E402
import cases  # noqa: E402
import plot  # noqa: E402
import powders  # noqa: E402

DOCS = os.path.join(HERE, "..", "..", "docs")
RUNS = (1, 1.5, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 35)
SEEDS = (1, 2, 3, 4, 5)
POINTS = (20, 50, 100)


def main(analyzer: str) -> None:
    fluid = powders.Fluid()
    fig, axes = plt.subplots(1, 2, figsize=(13, 5.2))
    for ax, powder in zip(axes, (powders.Powder("lognormal", 20, 2.0), powders.Powder("rosin-rammler", 20, 1.5))):
        original = {n: analyze.analyze(analyzer, [analyze.Case(powder, cases.run_of(powder, fluid, r, n))
                                                  for r in RUNS]) for n in POINTS}
        exact = original[POINTS[0]]
        noisy = analyze.analyze(analyzer, [analyze.Case(powder, cases.run_of(powder, fluid, r, 20, noise_sd=0.001,
                                                                             resolution=0.001, seed=s))
                                           for r in RUNS for s in SEEDS])
        for n, style in zip(POINTS, (":", "--", "-.")):
            ax.plot(RUNS, [100 * e.chosen_error() if e.chosen_error() is not None else float("nan")
                           for e in original[n]], style, color="tab:gray", label="original calculation, N %d" % n)

        def fit_error(result):
            return 100 * (result.curve_law()["d50_um"] / powder.median_um - 1)

        ax.plot(RUNS, [fit_error(e) for e in exact], "o-", color="tab:blue", label="curve fit, exact")
        lows = [min(fit_error(noisy[i * len(SEEDS) + k]) for k in range(len(SEEDS))) for i in range(len(RUNS))]
        highs = [max(fit_error(noisy[i * len(SEEDS) + k]) for k in range(len(SEEDS))) for i in range(len(RUNS))]
        ax.fill_between(RUNS, lows, highs, color="tab:orange", alpha=0.5, label="curve fit, 1 mg noise (5 seeds)")
        ax.axhline(0, color="0.5", linewidth=0.8)
        plot.run_length_axis(ax)
        ax.set_ylabel("error of d50 against the true median diameter, %")
        ax.set_title(powder.label().replace(" um", " µm"))
        ax.legend(fontsize=8, loc="upper right")
    fig.tight_layout()
    fig.savefig(os.path.join(DOCS, "validation-curve-fit.png"), dpi=80)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
