#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws docs/validation-error.png from docs/validation-cases.csv (written by make_table.py).

    python3 tests/validation/plot.py

Left and middle: the chosen law's d50 error of exact runs against run length / median settling time, one
line per spread and per N, for the log-normal and the Rosin-Rammler powders of 20 um; the shaded band is
the +-10 % the rule promises. Right: the mean error of noisy runs against the poll interval, one line per
smoothing weight R. Needs matplotlib (Debian's python3-matplotlib); the tests do not.
"""
from __future__ import annotations

import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cases  # noqa: E402

DOCS = os.path.join(HERE, "..", "..", "docs")
SHOWN_POINTS = (10, 20, 50, 100)
STYLES = {10: ":", 20: "-.", 50: "--", 100: "-"}


def run_length_axis(ax):
    """The x axis of the run length in median settling times, log scale, and the error range in %."""
    ax.set_xscale("log")
    ax.set_xticks([1, 2, 3, 5, 10, 20, 35])
    ax.set_xticklabels(["1", "2", "3", "5", "10", "20", "35"])
    ax.set_ylim(-60, 80)
    ax.set_xlabel("run length / settling time of the median particle")


def main():
    rows = cases.read_csv(os.path.join(DOCS, "validation-cases.csv"))
    exact = [r for r in rows if float(r["noise_mg"]) == 0 and float(r["median_diameter_um"]) == 20
             and float(r["viscosity"]) == 0.001]
    noisy = [r for r in rows if float(r["noise_mg"]) > 0 and float(r["median_diameter_um"]) == 20]

    fig, axes = plt.subplots(1, 3, figsize=(16, 5.2))
    for ax, law, title, symbol in ((axes[0], "lognormal", "log-normal powders", "σg"),
                                   (axes[1], "rosin-rammler", "Rosin-Rammler powders", "n")):
        spreads = sorted({float(r["spread"]) for r in exact if r["law"] == law})
        colours = dict(zip(spreads, ("tab:blue", "tab:orange", "tab:green")))
        for spread in spreads:
            for n in SHOWN_POINTS:
                line = sorted((float(r["run_over_median_time"]), 100 * float(r["chosen_error"])) for r in exact
                              if r["law"] == law and float(r["spread"]) == spread and int(r["points"]) == n
                              and r["chosen_error"])
                ax.plot([x for x, _ in line], [y for _, y in line], STYLES[n], color=colours[spread],
                        label="%s %g, N %d" % (symbol, spread, n))
            well = [(float(r["run_over_median_time"]), 100 * float(r["chosen_error"])) for r in exact
                    if r["law"] == law and float(r["spread"]) == spread and r["well_planned"] == "1"]
            ax.plot([x for x, _ in well], [y for _, y in well], "o", color=colours[spread], markersize=5)
        ax.axhspan(-10, 10, color="0.9", zorder=0)
        ax.axhline(0, color="0.5", linewidth=0.8)
        run_length_axis(ax)
        ax.set_ylabel("error of the chosen law's d50 against the true median radius, %")
        ax.set_title(title + " (dots: runs that meet the rule)")
        ax.legend(fontsize=7, ncol=3, loc="upper right")

    ax = axes[2]
    intervals = sorted({int(float(r["interval_s"])) for r in noisy})
    for smooth in ("", "1000", "10000", "100000", "1000000"):
        means = [100 * statistics.mean(abs(float(r["chosen_error"])) for r in noisy
                                       if int(float(r["interval_s"])) == iv and r["smooth_R"] == smooth)
                 for iv in intervals]
        ax.plot(intervals, means, "o-", label="R = %s" % (smooth or "none"))
    ax.set_xlabel("poll interval, s (median settling time 278 s)")
    ax.set_ylabel("mean |error| of the chosen law's d50, %")
    ax.set_title("2 mg noise, 1 mg resolution, runs that meet the rule")
    ax.set_ylim(bottom=0)
    ax.legend(fontsize=8)

    fig.tight_layout()
    fig.savefig(os.path.join(DOCS, "validation-error.png"), dpi=80)


if __name__ == "__main__":
    main()
