# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs fallmass-analyze, as a process, on generated measurement files and collects each law's median."""
from __future__ import annotations

import json
import os
import subprocess
import tempfile
from dataclasses import dataclass

import powders

LAWS = ("Gaudin", "Rosin-Rammler", "Normal", "LogNormal")


@dataclass(frozen=True)
class Case:
    powder: powders.Powder
    run: powders.Run
    fluid: powders.Fluid = powders.Fluid()
    smooth: float | None = None     # --smooth R, or none

    def run_over_median_time(self) -> float:
        return self.run.duration / powders.median_settling_time(self.powder, self.fluid)


@dataclass
class Result:
    case: Case
    medians: dict            # law name -> median in um as analysed (None when not computed)
    chosen: str | None       # law the program chose
    error: str | None
    curve_fit: dict | None = None   # the JSON "curve_fit": the fit of the whole curve

    def curve_law(self, name: str | None = None) -> dict | None:
        """The fit of the whole curve for law `name`, by default the best one."""
        if not self.curve_fit:
            return None
        name = name or self.curve_fit["best"]
        return next((law for law in self.curve_fit["laws"] if law["name"] == name), None)

    def relative_error(self, law: str) -> float | None:
        m = self.medians.get(law)
        if m is None:
            return None
        return m / self.case.powder.median_radius_um - 1

    def chosen_error(self) -> float | None:
        return self.relative_error(self.chosen) if self.chosen else None


def analyze(analyzer: str, cases: list[Case]) -> list[Result]:
    """One fallmass-analyze process per smoothing weight, all files of that weight at once."""
    results: list[Result | None] = [None] * len(cases)
    with tempfile.TemporaryDirectory(prefix="fallmass-validation-") as folder:
        groups: dict = {}
        for i, case in enumerate(cases):
            path = os.path.join(folder, "case%04d.dat" % i)
            powders.write_record(path, powders.measure(case.powder, case.fluid, case.run))
            groups.setdefault(case.smooth, []).append((i, path))
        for smooth, members in groups.items():
            command = [analyzer, "--json", "--separator", "."]
            if smooth is not None:
                command += ["--smooth", "%d" % smooth]
            command += [path for _, path in members]
            done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if done.returncode not in (0, 1):
                raise RuntimeError("fallmass-analyze failed (%d): %s" % (done.returncode, done.stderr))
            lines = [line for line in done.stdout.splitlines() if line.startswith("{")]
            if len(lines) != len(members):
                raise RuntimeError("fallmass-analyze gave %d objects for %d files" % (len(lines), len(members)))
            for (i, path), line in zip(members, lines):
                j = json.loads(line)
                if j["file"] != path:
                    raise RuntimeError("output out of order: %s for %s" % (j["file"], path))
                medians = {law["name"]: law["median"] for law in j["laws"]}
                chosen = LAWS[j["chosen"] - 1] if j["chosen"] else None
                results[i] = Result(cases[i], medians, chosen, j["error"], j.get("curve_fit"))
    return results
