#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs every case of the validation table through fallmass-analyze and writes the results.

    python3 tests/validation/make_table.py build/cli/fallmass-analyze

writes docs/validation-cases.csv (one row per case) and the tables between the markers of
docs/validation.md; tests/validation/plot.py then draws docs/validation-error.png from the CSV.
Takes about three minutes.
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


def reading_of(r):
    return next(name for name, (noise, res) in cases.READINGS.items()
                if (noise * 1000, res * 1000) == (float(r["noise_mg"]), float(r["resolution_mg"])))


def reading_band_table(rows):
    out = ["| readings | runs that meet the rule | smallest error | largest error | mean \\|error\\| |", "|---|---|---|---|---|"]
    for name in cases.READINGS:
        errors = [float(r["chosen_error"]) for r in rows if reading_of(r) == name]
        out.append("| %s | %d | %s | %s | %.1f %% |" % (name, len(errors), pct(min(errors)), pct(max(errors)),
                                                      100 * statistics.mean(abs(e) for e in errors)))
    return out


def sampling_table(rows):
    """Runs of the rule's grid that meet every other part of the rule, by the samples before tau_half."""
    bins = [(5, 6), (7, 8), (9, 10), (11, 12), (13, 15)]
    out = ["| samples before τ½ | " + " | ".join(cases.READINGS) + " |", "|---|" + "---|" * len(cases.READINGS)]
    for lo, hi in bins:
        cells = []
        for name in cases.READINGS:
            errors = [float(r["chosen_error"]) for r in rows if reading_of(r) == name
                      and lo <= int(r["samples_before_half_mass"]) <= hi and r["chosen_error"]]
            cells.append("%s … %s (%d)" % (pct(min(errors)), pct(max(errors)), len(errors)) if errors else "")
        out.append("| %d–%d | %s |" % (lo, hi, " | ".join(cells)))
    return out


def others_met(r):
    return (float(r["growth"]) <= 0.08 and float(r["run_over_half_mass_time"]) <= 12
            and int(r["points"]) >= int(r["needed_points"]))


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
    rule = [cases.row(r) for r in analyze.analyze(analyzer, cases.rule_cases(seeds=(1, 2, 3)))]
    noisy = [cases.row(r) for r in analyze.analyze(analyzer, cases.noisy_cases())]
    scale = [cases.row(r) for r in analyze.analyze(analyzer, cases.scale_cases())]
    csv_path = os.path.join(DOCS, "validation-cases.csv")
    cases.write_csv(csv_path, exact + rule + noisy + scale)
    # From here on every value is the text the CSV holds.
    rows = cases.read_csv(csv_path)
    split = (len(exact), len(exact) + len(rule), len(exact) + len(rule) + len(noisy))
    exact, rule, noisy, scale = rows[:split[0]], rows[split[0]:split[1]], rows[split[1]:split[2]], rows[split[2]:]

    base = [r for r in exact if fluid_name(r) == "quartz, water, 0.1 m" and float(r["median_diameter_um"]) == 20]
    well = [r for r in rule if r["well_planned"] == "1"]
    quiet = [r for r in well if float(r["noise_mg"]) == 0]
    text = [START, "", "**The band over the runs that meet the rule** (the rule's grid: 20, 40 and 80 µm powders, "
            "polled at the intervals listed above, smoothed with R = (0.4·t50)⁴ / interval; noise seeds 1 to 3; "
            "errors are (reported d50 − true median radius) / true median radius):", ""]
    text += reading_band_table(well)
    text += ["", "**Each law's band over the runs with exact readings or whole-mg steps that meet the rule:**", ""]
    text += band_table(quiet)
    text += ["", "**Why 7 to 12 samples before τ½:** runs of the rule's grid that meet every other part of the rule, "
             "by the samples before τ½ (smallest … largest error of the chosen law's d50, and the number of runs):", ""]
    text += sampling_table([r for r in rule if others_met(r)])
    for law, spread in (("lognormal", 2.0), ("rosin-rammler", 1.5)):
        sample = [r for r in base if r["law"] == law and float(r["spread"]) == spread]
        text += ["", "**Chosen law's error against run length and N, %s, exact readings every second, not smoothed** "
                 "(bold: the run would meet the rule; polled every second, none does: about 60 to 110 samples fall "
                 "before τ½):" % powder_name(sample[0]), ""]
        text += grid_table(base, lambda r, law=law, spread=spread: r["law"] == law and float(r["spread"]) == spread)
    text += ["", "**Balance noise (2 mg) and 1 mg resolution**, the four runs of the noise set (3 to 6 t50, N = 50 "
             "and 100), five noise seeds each:", "mean |error| of the chosen law's d50 (smallest … largest error):", ""]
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
    print("%d exact, %d of the rule's grid (%d well planned), %d noisy" % (len(exact), len(rule), len(well),
                                                                          len(noisy) + len(scale)))


if __name__ == "__main__":
    main()
