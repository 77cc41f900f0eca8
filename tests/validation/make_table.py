#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs every case of the validation table through fallmass-analyze and writes the results.

    python3 tests/validation/make_table.py build/cli/fallmass-analyze

writes docs/validation-cases.csv (one row per case) and the tables between the markers of
docs/validation.md; tests/validation/plot.py then draws docs/validation-error.png from the CSV.
Takes about two minutes.
"""
from __future__ import annotations

import os
import re
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import analyze  # noqa: E402
import cases  # noqa: E402
import powders  # noqa: E402

DOCS = os.path.join(HERE, "..", "..", "docs")
START, END = "<!-- validation tables: made by tests/validation/make_table.py -->", "<!-- end of tables -->"


def pct(v):
    return "" if v in ("", None) else "%+.1f %%" % (100 * float(v))


def powder_name(r):
    name = "log-normal σg" if r["law"] == "lognormal" else "Rosin-Rammler n"
    return "%s %g, %g µm" % (name, float(r["spread"]), float(r["median_diameter_um"]))


def fluid_name(r):
    if float(r["solid_density"]) == 2650 and float(r["viscosity"]) == 0.001:
        return "quartz, water, 0.1 m"
    return "%g kg/m³ in %g kg/m³, %g Pa·s, %g m" % (float(r["solid_density"]), float(r["liquid_density"]),
                                                    float(r["viscosity"]), float(r["height"]))


def well_planned_table(rows):
    head = ["powder (diameter D50)", "conditions", "run / t50", "N", "growth", "N needed", "chosen law",
            "chosen d50 error"]
    for law in analyze.LAWS:
        head += [law + " d50, µm", "error"]
    out = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for r in rows:
        cells = [powder_name(r), fluid_name(r), "%.3g" % float(r["run_over_median_time"]), r["points"],
                 "%.3f" % float(r["growth"]), r["needed_points"], r["chosen"], pct(r["chosen_error"])]
        for law in analyze.LAWS:
            cells += ["%.2f" % float(r[law + "_median_um"]), pct(r[law + "_error"])]
        out.append("| " + " | ".join(cells) + " |")
    return out


def band_table(rows):
    out = ["| law | smallest error | largest error |", "|---|---|---|"]
    for law in ("chosen",) + analyze.LAWS:
        key = "chosen_error" if law == "chosen" else law + "_error"
        errors = [float(r[key]) for r in rows]
        out.append("| %s | %s | %s |" % ("the chosen law" if law == "chosen" else law, pct(min(errors)),
                                         pct(max(errors))))
    return out


def grid_table(rows, powder_filter):
    points = sorted({int(r["points"]) for r in rows})
    lengths = sorted({float(r["run_over_median_time"]) for r in rows if powder_filter(r)})
    out = ["| run / t50 | " + " | ".join("N = %d" % n for n in points) + " |", "|---|" + "---|" * len(points)]
    for k in lengths:
        cells = []
        for n in points:
            match = [r for r in rows if powder_filter(r) and float(r["run_over_median_time"]) == k
                     and int(r["points"]) == n]
            r = match[0] if match else None
            text = pct(r["chosen_error"]) if r else ""
            cells.append("**%s**" % text if r and r["well_planned"] == "1" else text)
        out.append("| %.3g | %s |" % (k, " | ".join(cells)))
    return out


def noise_table(rows):
    smoothing = ["", "1000", "10000", "100000", "1000000"]
    intervals = sorted({int(float(r["interval_s"])) for r in rows})
    out = ["| interval, s | " + " | ".join("R = %s" % (s or "none") for s in smoothing) + " |",
           "|---|" + "---|" * len(smoothing)]
    for iv in intervals:
        cells = []
        for s in smoothing:
            errors = [float(r["chosen_error"]) for r in rows
                      if int(float(r["interval_s"])) == iv and r["smooth_R"] == s and r["chosen_error"]]
            cells.append("%.0f %% (%+.0f … %+.0f)" % (100 * statistics.mean(abs(e) for e in errors),
                                                    100 * min(errors), 100 * max(errors)))
        out.append("| %d | %s |" % (iv, " | ".join(cells)))
    return out


def scale_table(rows):
    smoothing = [""] + ["%d" % r for r in cases.SCALE_SMOOTHING if r]
    keys = sorted({(float(r["median_diameter_um"]), int(float(r["interval_s"]))) for r in rows},
                  key=lambda k: (-k[0], k[1]))
    out = ["| powder, t50 | interval, s | " + " | ".join("R = %s" % (s or "none") for s in smoothing) + " |",
           "|---|---|" + "---|" * len(smoothing)]
    for d50, iv in keys:
        group = [r for r in rows if float(r["median_diameter_um"]) == d50 and int(float(r["interval_s"])) == iv]
        r0 = group[0]
        t50 = powders.median_settling_time(
            powders.Powder(r0["law"], float(r0["median_diameter_um"]), float(r0["spread"])),
            powders.Fluid(float(r0["viscosity"]), float(r0["liquid_density"]), float(r0["solid_density"]),
                          float(r0["height"])))
        cells = []
        for s in smoothing:
            errors = [float(r["chosen_error"]) for r in group if r["smooth_R"] == s and r["chosen_error"]]
            cells.append("%.0f %%" % (100 * statistics.mean(abs(e) for e in errors)))
        out.append("| %s, %.0f s | %d | %s |" % (powder_name(group[0]), t50, iv, " | ".join(cells)))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    analyzer = sys.argv[1]
    exact = [cases.row(r) for r in analyze.analyze(analyzer, cases.exact_cases())]
    noisy = [cases.row(r) for r in analyze.analyze(analyzer, cases.noisy_cases())]
    scale = [cases.row(r) for r in analyze.analyze(analyzer, cases.scale_cases())]
    csv_path = os.path.join(DOCS, "validation-cases.csv")
    cases.write_csv(csv_path, exact + noisy + scale)
    # From here on every value is the text the CSV holds.
    rows = cases.read_csv(csv_path)
    split = (len(exact), len(exact) + len(noisy))
    exact, noisy, scale = rows[:split[0]], rows[split[0]:split[1]], rows[split[1]:]

    base = [r for r in exact if fluid_name(r) == "quartz, water, 0.1 m" and float(r["median_diameter_um"]) == 20]
    well = [r for r in exact if r["well_planned"] == "1"]
    text = [START, "", "**Runs that meet the rule** (exact readings, 1 s interval; t50 is the settling time of the",
            "median particle; errors are (reported d50 − true median radius) / true median radius):", ""]
    text += well_planned_table(well)
    text += ["", "**The band over these runs:**", ""] + band_table(well)
    for law, spread in (("lognormal", 2.0), ("rosin-rammler", 1.5)):
        sample = [r for r in base if r["law"] == law and float(r["spread"]) == spread]
        text += ["", "**Chosen law's error over the whole grid, %s** (bold: the run meets the rule):" %
                 powder_name(sample[0]), ""]
        text += grid_table(base, lambda r, law=law, spread=spread: r["law"] == law and float(r["spread"]) == spread)
    text += ["", "**Balance noise (2 mg) and 1 mg resolution**, the four well-planned runs of the noise set, "
             "five noise seeds each:", "mean |error| of the chosen law's d50 (smallest … largest error):", ""]
    text += noise_table(noisy)
    text += ["", "**The weight R for other settling times** (2 mg noise, 1 mg resolution, three seeds; mean |error| "
             "of the chosen law's d50):", ""]
    text += scale_table(scale)
    text += ["", END]

    path = os.path.join(DOCS, "validation.md")
    with open(path, encoding="utf-8") as f:
        doc = f.read()
    doc = re.sub(re.escape(START) + ".*?" + re.escape(END), lambda _: "\n".join(text), doc, flags=re.S)
    with open(path, "w", encoding="utf-8") as f:
        f.write(doc)
    print("%d exact and %d noisy cases; %d well planned" % (len(exact), len(noisy) + len(scale), len(well)))


if __name__ == "__main__":
    main()
