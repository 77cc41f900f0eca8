#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference values for the analysis tests, worked out once with plain Python floats.

The built-in test example (Time[i] = i, Mass[i] = ln(i + 50) / 12, i = 1..600, viscosity 0.001 Pa s,
densities 1000 and 2700 kg/m3, height 0.1 m) is run through the calculation written out here from the
method's definition: the spline under tension (tension 1), the Stokes radii, the tangent intercepts,
increments and sums, the results table, the size classes with their fractions, the four law fits, the
choice and the report. Nothing here calls the C++ code. Run it and paste its output into
SedimentationReferenceTest.cpp:

    python3 tests/analysis/reference/test_example.py > /tmp/reference.inc
"""
import math
from decimal import Decimal, ROUND_HALF_UP


# ---------------------------------------------------------------- spline under tension (tension 1)
def hyp_sin(u):
    try:
        return (math.exp(u) - math.exp(-u)) / 2
    except OverflowError:
        return 1.0


def hyp_cos(u):
    try:
        return (math.exp(u) + math.exp(-u)) / 2
    except OverflowError:
        return 1.0


def tension_spline(x, y):
    n = len(x)
    sub, diag, sup, rhs = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
    for i in range(1, n - 1):
        hl, hr = x[i] - x[i - 1], x[i + 1] - x[i]
        diag[i] = (hyp_cos(hl) / hyp_sin(hl) + hyp_cos(hr) / hyp_sin(hr)) - (1 / hl + 1 / hr)
        sub[i] = 1 / hl - 1 / hyp_sin(hl)
        sup[i] = 1 / hr - 1 / hyp_sin(hr)
        rhs[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])
    h0 = x[1] - x[0]
    diag[0] = -(hyp_cos(h0) / hyp_sin(h0) + 1 / h0)
    sup[0] = 1 / hyp_sin(h0) + 1 / h0
    rhs[0] = 0.0
    hl = x[n - 1] - x[n - 2]
    sub[n - 1] = -(1 / hyp_sin(hl) + 1 / hl)
    diag[n - 1] = hyp_cos(hl) / hyp_sin(hl) + 1 / hl
    rhs[n - 1] = 0.0
    d, r = diag[:], rhs[:]
    for i in range(1, n):
        d[i] = diag[i] - sup[i - 1] / d[i - 1] * sub[i]
        r[i] = rhs[i] - r[i - 1] / d[i - 1] * sub[i]
    m = [0.0] * n
    m[n - 1] = r[n - 1] / d[n - 1]
    for i in range(n - 2, -1, -1):
        m[i] = (r[i] - sup[i] * m[i + 1]) / d[i]
    return m


def interval(x, t):
    lo, hi = 0, len(x) - 1
    while hi > lo + 1:
        mid = (lo + hi) // 2
        if t == x[mid]:
            return mid
        if t > x[mid]:
            lo = mid
        else:
            hi = mid
    return hi


def spline_value(t, x, y, m):
    k = interval(x, t)
    h = x[k] - x[k - 1]
    u1, u2 = t - x[k - 1], x[k] - t
    s = hyp_sin(h)
    return ((m[k - 1] * hyp_sin(u2) + m[k] * hyp_sin(u1)) / s + (y[k - 1] - m[k - 1]) * (x[k] - t) / h
            + (y[k] - m[k]) * (t - x[k - 1]) / h)


def spline_slope(t, x, y, m):
    k = interval(x, t)
    h = x[k] - x[k - 1]
    u1, u2 = t - x[k - 1], x[k] - t
    s = hyp_sin(h)
    return (m[k] * hyp_cos(u1) - m[k - 1] * hyp_cos(u2)) / s + ((y[k] - m[k]) - (y[k - 1] - m[k - 1])) / h


# ---------------------------------------------------------------- number texts
def fixed(v, digits, decimals):
    """v to `digits` significant digits and `decimals` decimals (exact halves away from zero), written
    with exactly `decimals` decimals; scientific when the integer part is longer than `digits`."""
    if v == 0:
        return "0." + "0" * decimals
    d = Decimal(v)
    exp = d.copy_abs().adjusted()
    keep = min(digits, exp + 1 + decimals)
    if keep <= 0:
        q = Decimal(1).scaleb(exp + 1 - keep)
        rounded = d.quantize(q, rounding=ROUND_HALF_UP) if keep == 0 else Decimal(0)
    else:
        rounded = d.quantize(Decimal(1).scaleb(exp + 1 - keep), rounding=ROUND_HALF_UP)
    if rounded == 0:
        return "0." + "0" * decimals
    if rounded.copy_abs().adjusted() + 1 > digits:
        sign = "-" if rounded < 0 else ""
        mant = rounded.copy_abs()
        e = mant.adjusted()
        ds = str(mant.scaleb(-e).normalize())
        ds = ds.rstrip("0").rstrip(".") if "." in ds else ds
        return sign + ds + "E" + ("-" if e < 0 else "") + str(abs(e)).zfill(decimals)
    return "{:.{}f}".format(rounded, decimals)


def fmt(v):
    return fixed(v, 3, 3)


# ---------------------------------------------------------------- the calculation
def sedimentation(n_points):
    t = [float(i) for i in range(1, 601)]
    mass = [math.log(i + 50) / 12 for i in range(1, 601)]
    eta, rho_l, rho_s, height, g = 0.001, 1000.0, 2700.0, 0.1, 9.81
    m2 = tension_spline(t, mass)
    t_min, t_max, m_min = min(t), max(t), min(mass)
    step = (t_max - t_min) / n_points
    rows = []
    for i in range(1, n_points + 1):
        tau = i * step + t_min
        m = spline_value(tau, t, mass, m2) - m_min
        s = spline_slope(tau, t, mass, m2)
        a = m - s * tau
        c = 9 * eta * height / ((rho_s - rho_l) * 2 * g * tau)
        r = math.sqrt(c) * 1000000 if c > 0 else 0.0
        rows.append(dict(tau=tau, r=r, m=m, s=s, A=a))
    rows[0]["P"] = rows[0]["A"]
    for i in range(1, n_points):
        rows[i]["P"] = rows[i]["A"] - rows[i - 1]["A"]
    rows[-1]["Q"] = rows[-1]["P"]
    for i in range(n_points - 2, -1, -1):
        rows[i]["Q"] = rows[i]["P"] + rows[i + 1]["Q"]
    return rows


def phi(z):
    if z < 0:
        return 1 - phi(-z)
    c = [0.049867347, 0.021141006, 0.003277626, 0.000038004, 0.000048891, 0.000005383]
    poly = 1 + sum(c[k] * z ** (k + 1) for k in range(6))
    return 1 - 0.5 * math.exp(-16 * math.log(poly))


def least_squares(u, v):
    n = len(u)
    su, suu, sv, suv = sum(u), sum(a * a for a in u), sum(v), sum(a * b for a, b in zip(u, v))
    slope = (n * suv - su * sv) / (n * suu - su * su)
    return slope, (sv - slope * su) / n


def fitting(rows):
    pairs = sorted(((row["r"], row["P"]) for row in rows), key=lambda p: p[0])
    p_max = max(p for _, p in pairs)
    weights = [0 if p < 0 else int(Decimal(100 * p / p_max).quantize(Decimal(1), rounding="ROUND_HALF_EVEN"))
               for _, p in pairs]
    radii = [r for r, _ in pairs]
    while weights and weights[-1] == 0:
        weights.pop(), radii.pop()
    while weights and weights[0] == 0:
        weights.pop(0), radii.pop(0)
    n = len(radii)
    total = float(sum(weights))
    lower = 2 * radii[0] - radii[1]
    lower = lower if lower > 0 else 0.0
    F, G, c, prev = [], [], 0.0, lower
    for x, w in zip(radii, weights):
        c += w
        F.append(c / total)
        G.append(w / ((x - prev) * total))
        prev = x
    F[-1] = 0.9999

    u = [math.log(x) for x in radii]
    l, c0 = least_squares(u, [math.log(f) for f in F])
    a_g = math.exp(math.log(0.8 / math.exp(c0)) / l)
    q_g = sum((f - 0.8 * (x / a_g) ** l) ** 2 for f, x in zip(F, radii))

    a_r, c1 = least_squares(u, [math.log(-math.log(1 - f)) for f in F])
    b_r = math.exp(c1 / -a_r)
    q_r = sum((f - (1 - math.exp(-((x / b_r) ** a_r)))) ** 2 for f, x in zip(F, radii))

    d50 = sum(radii) / n
    s_n = math.sqrt(sum(w * (x - d50) ** 2 for w, x in zip(weights, radii)) * (n / (n - 1)) / sum(weights))
    q_n = sum((f - phi((x - d50) / s_n)) ** 2 for f, x in zip(F, radii))

    z, e, zs = -4.99, 0.00001, []
    for f in F:
        h, turned = 2 / n, False
        for _ in range(50):
            if abs(e - f) < 0.001:
                break
            if e > f:
                h, turned = -abs(h) / 2, True
            elif turned:
                h = abs(h) / 2
            z += h
            e += h * math.exp(-((z - h / 2) ** 2) / 2) / math.sqrt(6.2832)
        zs.append(z)
    su, suu, sz, suz = sum(u), sum(a * a for a in u), sum(zs), sum(a * b for a, b in zip(u, zs))
    ln_s = (n * suu - su * su) / (n * suz - su * sz)
    ln_d50 = (su - ln_s * sz) / n
    q_l = sum((f - phi((math.log(x) - ln_d50) / ln_s)) ** 2 for f, x in zip(F, radii))

    laws = [(l, a_g, q_g), (a_r, b_r, q_r), (s_n, d50, q_n), (ln_s, ln_d50, q_l)]
    best, q_min = 0, 1e34
    for k, (_, _, q) in enumerate(laws, start=1):
        if q < q_min:
            best, q_min = k, q
    return dict(radii=radii, weights=weights, F=F, G=G, laws=laws, best=best)


def report(fit):
    (l, a_g, q_g), (a_r, b_r, q_r), (s_n, d50, q_n), (ln_s, ln_d50, q_l) = fit["laws"]
    intro = "дифференциальная кривая описывается формулой"
    median = "Медианный диаметр d50="
    q = "Интегральная оценка погрешности Q="
    p = "\u0070"  # Latin p in the law headers
    H = "\u0048"  # Latin H
    lines = [
        f"Па{p}амет{p}ы {p}асп{p}еделения по фо{p}муле Годена", intro, "P(d)=0.8*l/a^l*d^(l-1)",
        "l=" + fmt(l), "a=" + fmt(a_g),
        median + fmt(math.exp(math.log(0.5 * math.exp(l * math.log(a_g)) / 0.8) / l)) + " мкм",
        q + fmt(q_g), "",
        f"Па{p}амет{p}ы {p}асп{p}еделения по фо{p}муле Розина-Раммле{p}а", intro,
        "P(d)=a/d*(d/b)^a*exp(-(d/b)^a);", "a=" + fmt(a_r), "b=" + fmt(b_r),
        median + fmt(math.exp(math.log(-math.exp(a_r * math.log(b_r)) * math.log(0.5)) / a_r)) + " мкм",
        q + fmt(q_r), "",
        f"Па{p}амет{p}ы {p}асп{p}еделения по {H}о{p}мальному закону", intro,
        "P(d)=1/(Sqr(2*Pi)*S)*exp(-(d-d50)^2/(2*S^2))", "S=" + fmt(s_n), "d50=" + fmt(d50),
        median + fmt(d50) + " мкм", q + fmt(q_n), "",
        f"Па{p}амет{p}ы {p}асп{p}еделения по Лога{p}ифмически {H}о{p}мальному закону", intro,
        "P(d)=1/(Sqr(2*Pi)*d*ln(S))*exp(-(ln(d)-ln(d50))^2/(2*(ln(S))^2))", "ln(S)=" + fmt(ln_s),
        "ln(d50)=" + fmt(ln_d50), median + fmt(math.exp(ln_d50)) + " мкм", q + fmt(q_l),
    ]
    closing = {1: f"Данные описываются фо{p}мулой Годена",
               2: f"Данные описываются фо{p}мулой Розина-Раммле{p}а",
               3: f"Данные описываются Но{p}мальным законом",
               4: f"Данные описываются Лога{p}ифмически но{p}мальным законом"}
    if fit["best"]:
        lines.append(closing[fit["best"]])
    return lines


def cpp_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    for n_points in (10, 100):
        rows = sedimentation(n_points)
        print(f"// N = {n_points}: the results table, rows 1..{n_points}, columns 0..7")
        print(f"const std::vector<std::array<const char*, 8>> TableN{n_points} = {{")
        for i, row in enumerate(rows, start=1):
            cells = [str(i)] + [fixed(row[k], 3, 5) for k in ("tau", "r", "m", "s", "A", "P", "Q")]
            print("    {" + ", ".join(cpp_string(c) for c in cells) + "},")
        print("};")
        fit = fitting(rows)
        print(f"// N = {n_points}: {len(fit['radii'])} classes after trimming, weights {fit['weights']}; "
              f"chosen law {fit['best']}")
        print(f"const std::vector<const char*> ReportN{n_points} = {{")
        for line in report(fit):
            print("    " + cpp_string(line) + ",")
        print("};")
        negative = sum(1 for row in rows if row["P"] < 0)
        print(f"constexpr int NegativeIncrementsN{n_points} = {negative};")
        print(f"constexpr int ChosenLawN{n_points} = {fit['best']};")
        print(f"constexpr int ClassCountN{n_points} = {len(fit['radii'])};")
        print()


if __name__ == "__main__":
    main()
