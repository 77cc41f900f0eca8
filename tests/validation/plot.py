#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws docs/validation-error.png from docs/validation-cases.csv (written by make_table.py).

    python3 tests/validation/plot.py

Left and middle: the chosen law's d50 error of exact runs polled every second against run length / median
settling time, one line per spread and per N, for the log-normal and the Rosin-Rammler powders of 20 um; the
shaded band is +-10 %. Right: the runs of the rule's grid that meet every other part of the rule, their error
against the samples taken before tau_half, by readings; the rule keeps 7 to 12. Needs matplotlib (Debian's
python3-matplotlib); the tests do not.
"""
from __future__ import annotations

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cases  # noqa: E402
import planning  # noqa: E402
import powders  # noqa: E402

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


def advised(r):
    """The weight the docs advise for the row's powder and interval: the rule's grid is smoothed with it."""
    powder = powders.Powder(r["law"], float(r["median_diameter_um"]), float(r["spread"]))
    fluid = powders.Fluid(float(r["viscosity"]), float(r["liquid_density"]), float(r["solid_density"]),
                          float(r["height"]))
    return planning.advised_smoothing(powders.median_settling_time(powder, fluid), float(r["interval_s"]))


def main():
    rows = cases.read_csv(os.path.join(DOCS, "validation-cases.csv"))
    exact = [r for r in rows if float(r["noise_mg"]) == 0 and float(r["median_diameter_um"]) == 20
             and float(r["viscosity"]) == 0.001 and float(r["interval_s"]) == 1 and not r["smooth_R"]]
    rule = [r for r in rows if r["smooth_R"] and int(r["smooth_R"]) == advised(r)
            and float(r["growth"]) <= 0.08 and float(r["run_over_half_mass_time"]) <= 12
            and int(r["points"]) >= int(r["needed_points"]) and r["chosen_error"]]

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
        ax.set_title(title + ", exact, every second")
        ax.legend(fontsize=7, ncol=3, loc="upper right")

    ax = axes[2]
    markers = {"exact": ("o", "tab:blue"), "whole mg": ("s", "tab:green"), "1 mg noise": ("^", "tab:orange"),
               "2 mg noise": ("v", "tab:red")}
    for name, (noise, resolution) in cases.READINGS.items():
        points = [(int(r["samples_before_half_mass"]), 100 * float(r["chosen_error"])) for r in rule
                  if float(r["noise_mg"]) == noise * 1000 and float(r["resolution_mg"]) == resolution * 1000]
        offset = {"exact": -0.24, "whole mg": -0.08, "1 mg noise": 0.08, "2 mg noise": 0.24}[name]
        marker, colour = markers[name]
        ax.plot([x + offset for x, _ in points], [y for _, y in points], marker, color=colour, markersize=3,
                alpha=0.6, label=name)
    ax.axvspan(6.5, 12.5, color="0.9", zorder=0)
    ax.axhline(0, color="0.5", linewidth=0.8)
    ax.set_xlabel("samples before τ½ (the rule keeps 7 to 12, shaded)")
    ax.set_ylabel("error of the chosen law's d50, %")
    ax.set_title("the rule's grid, smoothed as advised")
    ax.set_ylim(-60, 40)
    ax.legend(fontsize=8)

    fig.tight_layout()
    fig.savefig(os.path.join(DOCS, "validation-error.png"), dpi=80)


if __name__ == "__main__":
    main()
