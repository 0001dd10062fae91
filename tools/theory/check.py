#!/usr/bin/python3
"""Development check of the generated tables against independent data.

    tools/theory/check.py [--tables DIR] [--shared DIR]

Prints the figures the tables are judged by: the Cu-Cu phase and amplitude
against FEFF 6's path file of fcc Cu, the approach of the plane-wave to the
curved-wave amplitude at high k, and the Victoreen edge-jump shape of Cu and
Fe against the Elam tables.  Needs only numpy; the C++ tests in tests/theory
make the same checks without Python.
"""

import argparse
import math
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
HC = 12398.43


def read_par(path):
    with open(path, "rb") as f:
        raw = f.read()
    assert b"\n" not in raw.replace(b"\r\n", b""), f"{path}: bare LF"
    lines = raw.decode("ascii").split("\r\n")
    head = lines[1].split(",")
    n = int(head[1])
    grid = [float(x) for x in lines[2].split(",")]
    assert len(grid) == n
    rows = {}
    for line in lines[3:]:
        if not line:
            continue
        items = line.split(",")
        rows[items[0].strip()] = np.array([float(x) for x in items[1:]])
    return lines[0], np.array(grid), rows


def natural_spline(x, y, xq):
    """Natural cubic spline through (x, y), evaluated at xq."""
    from scipy.interpolate import CubicSpline
    return CubicSpline(x, y, bc_type="natural")(xq)


def read_feffdat(path):
    rows = []
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        try:
            rows.append([float(x) for x in line.split()])
        except ValueError:
            continue
    return np.array([r for r in rows if len(r) == 7])


def wrap(x):
    return (x + math.pi) % (2 * math.pi) - math.pi


def check_cu(tables, shared):
    _, ka, absph = read_par(os.path.join(tables, "TLAPHHS1.PAR"))
    _, ks, scph = read_par(os.path.join(tables, "SWK25SPH.PAR"))
    _, _, amp = read_par(os.path.join(tables, "SWK25AMP.PAR"))
    ref = read_feffdat(os.path.join(shared, "feff", "feff0001.dat"))
    for lo, hi in ((3.0, 15.0), (15.0, 20.0)):
        sel = (ref[:, 0] >= lo - 1e-9) & (ref[:, 0] <= hi + 1e-9)
        k = ref[sel, 0]
        total = natural_spline(ka, absph["Cu"], k) - math.pi + natural_spline(ks, scph["Cu"], k)
        dphi = wrap(total - (ref[sel, 1] + ref[sel, 3]))
        a = natural_spline(ks, amp["Cu"], k)
        rel = a / ref[sel, 2] - 1
        print(f"Cu-Cu K edge vs feff0001.dat, k {lo:g}-{hi:g} ({len(k)} points):")
        print(f"  phase: max |d| {np.max(np.abs(dphi)):.3f} rad, rms {np.sqrt(np.mean(dphi ** 2)):.3f} rad (limit 0.3)")
        print(f"  amplitude: max |rel| {100 * np.max(np.abs(rel)):.1f} %, rms {100 * np.sqrt(np.mean(rel ** 2)):.1f} % (limit 20 %)")


def check_plane_wave(tables):
    _, ks, pw = read_par(os.path.join(tables, "TLAMPHS.PAR"))
    print("plane-wave vs curved-wave amplitude, Z 14-82, median |CW/PW - 1| by k band:")
    for name in ("SWK25AMP.PAR", "SWK40AMP.PAR", "SWL25AMP.PAR", "SWL40AMP.PAR"):
        _, _, cw = read_par(os.path.join(tables, name))
        rel = np.array([np.abs(cw[s] / pw[s] - 1) for s in pw])
        bands = [(2, 4), (4, 8), (8, 12), (12, 16), (16, 20)]
        txt = []
        for lo, hi in bands:
            m = (ks >= lo) & (ks <= hi)
            txt.append(f"k {lo}-{hi}: {100 * np.median(rel[:, m]):.1f} %")
        print(f"  {name}: " + ", ".join(txt))


def elam_table(path):
    pts = [tuple(float(x) for x in l.split()) for l in open(path) if l.strip() and not l.startswith("#")]
    return np.array(pts)


def elam_jump(tab, e0_guess, energies):
    """Edge nearest e0_guess: spline above, power law of the last segment below."""
    lne = tab[:, 0]
    edges = [i for i in range(1, len(lne)) if lne[i] == lne[i - 1]]
    i = min(edges, key=lambda j: abs(math.exp(lne[j]) - e0_guess))
    nxt = [j for j in edges if j > i]
    end = nxt[0] - 1 if nxt else len(lne) - 1
    x, y, y2 = tab[i:end + 1, 0], tab[i:end + 1, 1], tab[i:end + 1, 2]
    slope = (tab[i - 1, 1] - tab[i - 2, 1]) / (tab[i - 1, 0] - tab[i - 2, 0])
    out = []
    for e in energies:
        le = math.log(e)
        j = max(0, min(len(x) - 2, np.searchsorted(x, le) - 1))
        h = x[j + 1] - x[j]
        a = (x[j + 1] - le) / h
        b = 1 - a
        above = a * y[j] + b * y[j + 1] + ((a ** 3 - a) * y2[j] + (b ** 3 - b) * y2[j + 1]) * h * h / 6
        below = tab[i - 1, 1] + slope * (le - tab[i - 1, 0])
        out.append(math.exp(above) - math.exp(below))
    return math.exp(lne[i]), np.array(out)


def check_victoreen(tables, shared):
    rows = {}
    raw = open(os.path.join(tables, "VICTOREN.PAR"), "rb").read().decode("ascii").split("\r\n")
    for z, line in enumerate(raw[1:], start=1):
        if line:
            items = line.split(",")
            rows[z] = (items[0], [float(v) for v in items[1:]])
    print("Victoreen K-edge jump shape vs Elam tables, E0..E0+1000 eV:")
    for sym, z, e0 in (("Cu", 29, 8979.0), ("Fe", 26, 7112.0)):
        v = rows[z][1]
        cp, dp, c, d = v[0], v[1], v[2], v[3]
        shape_c = -(dp - d) / (cp - c)
        tab = elam_table(os.path.join(shared, "xray", f"elam_photo_{sym}.txt"))
        edge, _ = elam_jump(tab, e0, [e0])
        e = np.linspace(edge + 1.0, edge + 1000.0, 200)
        _, jump = elam_jump(tab, e0, e)
        lam = HC / e
        s = lam ** 3 + shape_c * lam ** 4
        scale = np.sum(s * jump) / np.sum(s * s)
        rms = np.sqrt(np.mean((scale * s / jump - 1) ** 2))
        print(f"  {sym}: c = {shape_c:.5g}, rms {100 * rms:.3f} % (limit 2 %)")
    missing_k = [z for z in range(6, 93) if 0.0 in rows[z][1][0:4]]
    missing_l3 = [z for z in range(6, 93) if 0.0 in rows[z][1][6:10]]
    print(f"  Z 6-92 without K pairs: {missing_k or 'none'}; without L3 pairs: {missing_l3 or 'none'}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables", default=os.path.join(HERE, "..", "..", "data", "PARMETER"))
    ap.add_argument("--shared", default=os.path.join(HERE, "..", "..", "..", "shared", "data"))
    args = ap.parse_args()
    check_cu(args.tables, args.shared)
    check_plane_wave(args.tables)
    check_victoreen(args.tables, args.shared)


if __name__ == "__main__":
    main()
