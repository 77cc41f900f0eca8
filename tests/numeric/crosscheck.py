#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Independent check of the numeric library against reference implementations written from the
mathematics, not from the library's code: dense solves of each curve's defining conditions (numpy),
scipy's clamped cubic spline with a direct minimisation for the smoothing spline, scipy's barycentric
Lagrange interpolation, numpy's polyfit, and a 40-digit decimal version of the tension spline that never
overflows (so it also checks the overflow-free forms used over very wide intervals).

Usage: crosscheck.py <path of numeric_crosscheck_driver>. Exit status 0 when every case agrees."""

import random
import subprocess
import sys
from decimal import Decimal, getcontext

import numpy as np
from scipy.interpolate import BarycentricInterpolator, CubicSpline

TOLERANCE = 1e-11          # relative to the largest magnitude of the compared array
getcontext().prec = 40


def run_driver(driver, cases):
    text = []
    for c in cases:
        text.append(f"{c['routine']} {len(c['x'])} {c['p']!r} {len(c['t'])}")
        for key in ("x", "y", "t"):
            text.append(" ".join(repr(float(v)) for v in c[key]) or "")
    out = subprocess.run([driver], input="\n".join(text) + "\n", capture_output=True, text=True, check=True).stdout
    results, current = [], None
    for line in out.splitlines():
        if line == "END":
            results.append(current)
            current = None
        elif line == "OK":
            current = {}
        elif line.startswith("ERR"):
            current = {"ERR": line[4:]}
        else:
            label, *values = line.split()
            current[label] = np.array([float(v) for v in values])
    return results


# ---------------------------------------------------------------- cubic spline (Forsythe-Malcolm-Moler)
def third_difference(x, y):
    d1 = [(y[i + 1] - y[i]) / (x[i + 1] - x[i]) for i in range(3)]
    d2 = [(d1[i + 1] - d1[i]) / (x[i + 2] - x[i]) for i in range(2)]
    return (d2[1] - d2[0]) / (x[3] - x[0])


def ref_spline3p(x, y, t):
    """Piecewise cubic a + b dx + c dx^2 + d dx^3 on each interval: interpolation at both ends, C1 and C2
    at inner nodes, and the third derivative of each end piece equal to that of the cubic through the four
    end points (zero with three points). Solved as one dense system."""
    n = len(x)
    m = n - 1
    A = np.zeros((4 * m, 4 * m))
    r = np.zeros(4 * m)
    row = 0
    for k in range(m):
        h = x[k + 1] - x[k]
        A[row, 4 * k] = 1; r[row] = y[k]; row += 1
        A[row, 4 * k:4 * k + 4] = [1, h, h * h, h ** 3]; r[row] = y[k + 1]; row += 1
    for k in range(m - 1):
        h = x[k + 1] - x[k]
        A[row, 4 * k + 1:4 * k + 4] = [1, 2 * h, 3 * h * h]; A[row, 4 * (k + 1) + 1] = -1; row += 1
        A[row, 4 * k + 2:4 * k + 4] = [2, 6 * h]; A[row, 4 * (k + 1) + 2] = -2; row += 1
    first = third_difference(x[:4], y[:4]) if n >= 4 else 0.0
    last = third_difference(x[-4:], y[-4:]) if n >= 4 else 0.0
    A[row, 3] = 1; r[row] = first; row += 1
    A[row, 4 * (m - 1) + 3] = 1; r[row] = last
    coef = np.linalg.solve(A, r).reshape(m, 4)
    hl = x[-1] - x[-2]
    a, b, c, d = coef[-1]
    B = np.append(coef[:, 1], b + 2 * c * hl + 3 * d * hl * hl)
    C = np.append(coef[:, 2], c + 3 * d * hl)
    D = np.append(coef[:, 3], d)
    V = []
    for v in t:
        k = piece(x, v) - 1
        dx = v - x[k]
        V.append(((coef[k, 3] * dx + coef[k, 2]) * dx + coef[k, 1]) * dx + coef[k, 0])
    return {"B": B, "C": C, "D": D, "V": np.array(V)}


def piece(x, v):
    """Index k of the piece [x[k-1], x[k]]: the first node not below v, within 1..n-1."""
    k = int(np.searchsorted(x, v, side="left"))
    return min(max(k, 1), len(x) - 1)


# ---------------------------------------------------------------- spline under tension, 40 digits
def dsinh(u):
    return (u.exp() - (-u).exp()) / 2


def dcosh(u):
    return (u.exp() + (-u).exp()) / 2


def dsolve(A, r):
    n = len(r)
    A = [row[:] for row in A]
    r = r[:]
    for i in range(n):
        p = max(range(i, n), key=lambda j: abs(A[j][i]))
        A[i], A[p] = A[p], A[i]
        r[i], r[p] = r[p], r[i]
        for j in range(i + 1, n):
            f = A[j][i] / A[i][i]
            if f:
                for k in range(i, n):
                    A[j][k] -= f * A[i][k]
                r[j] -= f * r[i]
    out = [Decimal(0)] * n
    for i in reversed(range(n)):
        out[i] = (r[i] - sum(A[i][k] * out[k] for k in range(i + 1, n))) / A[i][i]
    return out


def ref_strain(xf, yf, tau, t):
    """Pieces s = (M[k-1] sinh(sigma (X[k]-x)) + M[k] sinh(sigma (x-X[k-1]))) / (tau sinh(sigma h)) plus the
    line through (X, Y - M/tau). Inner rows: the slopes of the two pieces meeting at a node agree (derived
    here from s'); end rows: M[0] and M[n-1] tied to their neighbours by
    (1/(sigma sinh(sigma h)) + 1/(tau h)) / (coth(sigma h) + 1/(tau h)). All in 40-digit decimals."""
    x = [Decimal(v) for v in xf]
    y = [Decimal(v) for v in yf]
    tau = Decimal(tau)
    sg = tau.sqrt()
    n = len(x)
    A = [[Decimal(0)] * n for _ in range(n)]
    r = [Decimal(0)] * n

    def slope_at_right_end(k):      # s' of piece k at X[k]: coefficients of M[k-1], M[k], constant
        h = x[k] - x[k - 1]
        S = dsinh(sg * h)
        return (-1 / (sg * S) + 1 / (tau * h), dcosh(sg * h) / (sg * S) - 1 / (tau * h), (y[k] - y[k - 1]) / h)

    def slope_at_left_end(k):       # s' of piece k at X[k-1]
        h = x[k] - x[k - 1]
        S = dsinh(sg * h)
        return (-dcosh(sg * h) / (sg * S) + 1 / (tau * h), 1 / (sg * S) - 1 / (tau * h), (y[k] - y[k - 1]) / h)

    for i in range(1, n - 1):
        a0, a1, ac = slope_at_right_end(i)
        b0, b1, bc = slope_at_left_end(i + 1)
        A[i][i - 1] = a0
        A[i][i] = a1 - b0
        A[i][i + 1] = -b1
        r[i] = bc - ac
    for end, neighbour in ((0, 1), (n - 1, n - 2)):
        h = abs(x[neighbour] - x[end])
        S = dsinh(sg * h)
        coth = dcosh(sg * h) / S
        A[end][end] = coth + 1 / (tau * h)
        A[end][neighbour] = -(1 / (sg * S) + 1 / (tau * h))
    M = dsolve(A, r)
    V, D1, D2 = [], [], []
    for vf in t:
        v = Decimal(vf)
        k = piece(xf, vf)
        h = x[k] - x[k - 1]
        u1, u2 = sg * (v - x[k - 1]), sg * (x[k] - v)
        S = dsinh(sg * h)
        V.append((M[k - 1] * dsinh(u2) + M[k] * dsinh(u1)) / (tau * S)
                 + (y[k - 1] - M[k - 1] / tau) * (x[k] - v) / h + (y[k] - M[k] / tau) * (v - x[k - 1]) / h)
        D1.append((M[k] * dcosh(u1) - M[k - 1] * dcosh(u2)) / (sg * S)
                  + ((y[k] - M[k] / tau) - (y[k - 1] - M[k - 1] / tau)) / h)
        D2.append((M[k - 1] * dsinh(u2) + M[k] * dsinh(u1)) / S)
    as_float = lambda seq: np.array([float(v) for v in seq])
    return {"M": as_float(M), "V": as_float(V), "D1": as_float(D1), "D2": as_float(D2)}


# ---------------------------------------------------------------- smoothing spline, by minimisation
def ref_smooth(x, y, lam, t):
    """Minimise sum (y - g)^2 + lam * integral s''^2 over the values g at the nodes, s being scipy's cubic
    spline through (x, g) with the end slopes clamped to the data's end chords. s is affine in g and s'' is
    piecewise linear, so the objective is an exact quadratic form in g."""
    x = np.asarray(x); y = np.asarray(y)
    n = len(x)
    bc = ((1, (y[1] - y[0]) / (x[1] - x[0])), (1, (y[-1] - y[-2]) / (x[-1] - x[-2])))
    zero_slopes = ((1, 0.0), (1, 0.0))
    offset = CubicSpline(x, np.zeros(n), bc_type=bc)(x, 2)
    basis = np.column_stack([CubicSpline(x, np.eye(n)[i], bc_type=zero_slopes)(x, 2) for i in range(n)])
    h = np.diff(x)
    R = np.zeros((n, n))
    for k in range(n - 1):
        R[k, k] += h[k] / 3; R[k + 1, k + 1] += h[k] / 3
        R[k, k + 1] += h[k] / 6; R[k + 1, k] += h[k] / 6
    g = np.linalg.solve(np.eye(n) + lam * basis.T @ R @ basis, y - lam * basis.T @ R @ offset)
    s = CubicSpline(x, g, bc_type=bc)
    t = np.asarray(t)
    return {"V": s(t), "D1": s(t, 1), "D2": s(t, 2), "G": g}


# ---------------------------------------------------------------- parabolic spline, by cells
def ref_spline2p(x, y, t):
    """Around each node i a parabola Y[i] + s_i (x - X[i]) + M[i]/2 (x - X[i])^2 reaching to the interval
    midpoints; value and slope agree at every midpoint, and 3 M[0] + M[1]/2 = 0 = M[n-2]/2 + 3 M[n-1]."""
    n = len(x)
    A = np.zeros((2 * n, 2 * n))
    r = np.zeros(2 * n)
    row = 0
    for j in range(n - 1):
        mid = (x[j] + x[j + 1]) / 2
        a, b = mid - x[j], mid - x[j + 1]
        A[row, 2 * j:2 * j + 2] = [a, a * a / 2]; A[row, 2 * j + 2:2 * j + 4] = [-b, -b * b / 2]
        r[row] = y[j + 1] - y[j]; row += 1
        A[row, 2 * j:2 * j + 2] = [1, a]; A[row, 2 * j + 2:2 * j + 4] = [-1, -b]; row += 1
    A[row, 1] = 3; A[row, 3] = 0.5; row += 1
    A[row, 2 * n - 3] = 0.5; A[row, 2 * n - 1] = 3
    sol = np.linalg.solve(A, r)
    s, M = sol[0::2], sol[1::2]
    V = []
    for v in t:
        i = int(np.searchsorted((x[:-1] + x[1:]) / 2, v, side="left"))
        d = v - x[i]
        V.append(y[i] + s[i] * d + M[i] / 2 * d * d)
    return {"M": M, "V": np.array(V)}


# ---------------------------------------------------------------- comparison
def relative_error(got, want):
    # Values that are zero in theory (the cubic term of a three-point spline) come out as rounding noise:
    # below 1e-3 the comparison is absolute.
    scale = max(np.max(np.abs(want)) if len(want) else 0.0, 1e-3)
    return float(np.max(np.abs(got - want)) / scale) if len(want) else 0.0


def compare(case, got, want, report):
    if "ERR" in want:
        ok = got is not None and "ERR" in got
        report.append((ok, case["routine"], "error expected", got.get("ERR") if got else None))
        return ok
    if got is None or "ERR" in got:
        report.append((False, case["routine"], "unexpected error", got.get("ERR") if got else None))
        return False
    worst = 0.0
    for key, value in want.items():
        worst = max(worst, relative_error(got[key], value))
    ok = worst <= case.get("tol", TOLERANCE)
    report.append((ok, case["routine"], worst, case.get("label", "")))
    return ok


def random_nodes(rng, n, spacing=(0.2, 3.0), start=None):
    x = [rng.uniform(-50, 50) if start is None else start]
    for _ in range(n - 1):
        x.append(x[-1] + rng.uniform(*spacing))
    y = [rng.gauss(0, 10) for _ in range(n)]
    return np.array(x), np.array(y)


def eval_points(rng, x, count=12):
    lo, hi = x[0], x[-1]
    pts = [rng.uniform(lo, hi) for _ in range(count)]
    pts += [lo - 0.3 * (x[1] - x[0]), hi + 0.3 * (x[-1] - x[-2]), x[len(x) // 2], lo, hi]
    return np.array(pts)


def build_cases(rng):
    cases = []
    for _ in range(150):
        n = rng.randint(3, 30)
        x, y = random_nodes(rng, n)
        t = eval_points(rng, x)
        cases.append(dict(routine="spline3p", x=x, y=y, p=0.0, t=t, ref=lambda c: ref_spline3p(c["x"], c["y"], c["t"])))
        cases.append(dict(routine="spline2p", x=x, y=y, p=0.0, t=t, ref=lambda c: ref_spline2p(c["x"], c["y"], c["t"])))
        lam = rng.choice([0.0, 0.01, 0.5, 3.0, 40.0])
        cases.append(dict(routine="smooth", x=x, y=y, p=lam, t=t, ref=lambda c: ref_smooth(c["x"], c["y"], c["p"], c["t"])))
    for _ in range(60):
        n = rng.randint(3, 14)
        x, y = random_nodes(rng, n)
        tau = rng.choice([1.0, 1.0, 0.25, 4.0, 30.0])
        cases.append(dict(routine="strain", x=x, y=y, p=tau, t=eval_points(rng, x, 6),
                          ref=lambda c: ref_strain(c["x"], c["y"], c["p"], c["t"])))
    # Wide intervals: sigma h beyond the overflow of sinh (about 709.78), just below and just above it,
    # mixed with ordinary ones; the reference computes the plain forms in 40 digits without overflow.
    for spacing, tau, label in [((1000, 1000), 1.0, "nodes 1000 apart"), ((700, 720), 1.0, "around the threshold"),
                                ((400, 400), 4.0, "sigma 2, 400 apart"), ((0.5, 2000), 1.0, "mixed widths"),
                                ((709.0, 709.5), 1.0, "just below"), ((710.0, 712.0), 1.0, "just above")]:
        for _ in range(5):
            n = rng.randint(3, 10)
            x, y = random_nodes(rng, n, spacing, start=0.0)
            t = eval_points(rng, x, 8)
            cases.append(dict(routine="strain", x=x, y=y, p=tau, t=t, label=label,
                              ref=lambda c: ref_strain(c["x"], c["y"], c["p"], c["t"])))
    for _ in range(60):
        n = rng.randint(1, 10)
        x, y = random_nodes(rng, n, (0.3, 1.0), start=-1.0)
        t = np.array([rng.uniform(x[0] - 0.2, x[-1] + 0.2) for _ in range(8)])
        cases.append(dict(routine="lagrange", x=x, y=y, p=0.0, t=t, tol=1e-10,
                          ref=lambda c: {"V": BarycentricInterpolator(c["x"], c["y"])(c["t"]) if len(c["x"]) > 1
                                         else np.full(len(c["t"]), c["y"][0])}))
    for _ in range(40):
        n = rng.randint(2, 200)
        x, y = random_nodes(rng, n)
        cases.append(dict(routine="linefit", x=x, y=y, p=0.0, t=x[:5], tol=1e-9,
                          ref=lambda c: dict(zip(("L",), [np.polyfit(c["x"], c["y"], 1)[::-1]]))))
    # Bad input: every routine raises instead of giving a value.
    same = np.array([0.0, 1.0, 1.0, 2.0]); ys = np.array([0.0, 1.0, 2.0, 3.0]); t1 = np.array([0.5])
    for routine in ("spline3p", "spline2p", "strain", "smooth"):
        cases.append(dict(routine=routine, x=same, y=ys, p=1.0, t=t1, ref=lambda c: {"ERR": True}))
    cases.append(dict(routine="linefit", x=np.array([2.0, 2.0]), y=np.array([1.0, 3.0]), p=0.0, t=t1, ref=lambda c: {"ERR": True}))
    many = np.linspace(0, 1, 101)
    cases.append(dict(routine="lagrange", x=many, y=many, p=0.0, t=t1, ref=lambda c: {"ERR": True}))
    return cases


def main():
    driver = sys.argv[1]
    rng = random.Random(20240601)
    cases = build_cases(rng)
    results = run_driver(driver, cases)
    report = []
    failures = 0
    for case, got in zip(cases, results):
        if not compare(case, got, case["ref"](case), report):
            failures += 1
    worst = {}
    for ok, routine, err, label in report:
        if isinstance(err, float):
            key = routine + (f" ({label})" if label else "")
            worst[key] = max(worst.get(key, 0.0), err)
    for key in sorted(worst):
        print(f"{key:40s} worst relative difference {worst[key]:.2e}")
    for ok, routine, err, label in report:
        if not ok:
            print(f"MISMATCH {routine}: {err} {label}")
    print(f"{len(cases)} cases, {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
