#!/usr/bin/python3
"""Builds the theory tables (*.PAR) and the Victoreen table (VICTOREN.PAR).

    tools/theory/generate.py [--out DIR] [--work DIR] [--jobs N]

Runs FEFF 6L (FEFF 8L for Z = 95-98) for every element and fits the
Victoreen constants to the Elam photoabsorption cross sections of XrayDB.
The physics is described in tools/theory/README.md.  Everything is
deterministic: the same packages give the same files byte for byte.
"""

import argparse
import concurrent.futures
import itertools
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import scipy
from scipy.interpolate import CubicSpline
import xraydb

BOHR = 0.529177249          # Angstrom
HC = 12398.43               # eV Angstrom, the programs' constant
AVOGADRO = 0.60221408       # 1e24 / mol, so that g/cm3 -> atoms/A3 works out
R_TABLES = (2.5, 4.0)       # distances of the curved-wave tables, Angstrom
R_PLANE = 2.5               # distance the plane-wave phases are referred to
NN_GAS = 2.5                # environment distance for elements that are gases
NN_MAX = 4.0                # upper bound of the environment distance
CLUSTER = 3.2               # cluster radius in nearest-neighbour distances

# k grids (1/Angstrom), both ending at 20, where FEFF's own grid and the
# curve-fitting programs' data end.  Every knot is one of FEFF's energy
# points (0.2 apart up to k = 6, 0.5 to 10, 1.0 above), so that the tables
# hold FEFF's values and the programs' splines interpolate only between them.
# Scatterer tables (37 of 37): FEFF's points from 2.0 up less 8.5 and 9.5,
# that is steps of 0.2 to 6.0, 0.5 to 8.0, 1.0 to 20.
# Absorber tables (24 of 24): steps of 0.2 to 3.6, 0.4 to 6.0, 1.0 to 10,
# 2.0 to 20; the absorber phases bend most at low k and are smooth above.
K_SCAT = ([round(2.0 + 0.2 * i, 1) for i in range(21)] + [6.5, 7.0, 7.5, 8.0]
          + [float(k) for k in range(9, 21)])
K_ABS = ([round(2.0 + 0.2 * i, 1) for i in range(9)] + [round(4.0 + 0.4 * i, 1) for i in range(6)]
         + [7.0, 8.0, 9.0, 10.0] + [float(k) for k in range(12, 21, 2)])
assert len(K_SCAT) == 37 and len(K_ABS) == 24
assert K_SCAT == sorted(set(K_SCAT)) and K_ABS == sorted(set(K_ABS))
assert K_SCAT[-1] == K_ABS[-1] == 20.0

FEFF6_MAX_Z = 94            # FEFF 6L has no atomic configurations beyond Pu
# FEFF 6L's phase shifts lose their accuracy once k * Rmt passes about 28
# (Rmt the muffin-tin radius): above k * Rmt = KRMT_6L the tables follow
# FEFF 8L, joined on at FEFF 6L's last point below that (see README).
KRMT_6L = 26.0

# The sixteen tables: name, identification text, first and last Z, content.
# content: ("abs", l) absorber phase 2 delta_l; ("pwph",) / ("pwamp",) plane
# wave; ("swph", family, r) / ("swamp", family, r) curved wave, family "K"
# (s-shell excitation, K hole) or "L" (p-shell excitation, L3 hole).
TABLES = [
    ("TLAPHHS0.PAR", "to s-wave by Herman-Skillman", 14, 82, ("abs", 0)),
    ("TLAPHHS1.PAR", "s-shell Excitation by Herman-Skillman", 6, 82, ("abs", 1)),
    ("TLAPHHS2.PAR", "to d-wave by Herman-Skillman", 14, 82, ("abs", 2)),
    ("TLAPHCR1.PAR", "s-shell Excitation by Clementi-Roetti", 12, 52, ("abs", 1)),
    ("TLSPHHS.PAR", "Phase Shift by Herman-Skillman", 14, 82, ("pwph",)),
    ("TLSPHCR.PAR", "Phase Shift by Clementi-Roetti", 6, 35, ("pwph",)),
    ("TLAMPHS.PAR", "Amplitude by Herman-Skillman", 14, 82, ("pwamp",)),
    ("TLAMPCR.PAR", "Amplitude by Clementi-Roetti", 6, 35, ("pwamp",)),
]
for fam, shell in (("K", "s"), ("L", "p")):
    for r in R_TABLES:
        tag = f"{int(r * 10):02d}"
        for kind, word in (("swph", "Scattering Phase Shift"), ("swamp", "Amplitude")):
            name = f"SW{fam}{tag}{'SPH' if kind == 'swph' else 'AMP'}.PAR"
            ident = f"{word} for {shell}-shell Excitation by Curved Wave Formalism, r= {r:.1f}"
            TABLES.append((name, ident, 5, 98, (kind, fam, r)))
assert len(TABLES) == 16

NOTES = {
    "abs": "absorber with core hole, 2*delta_l, l={l}, rad; FEFF 6L",
    "pwph": "backscatterer, plane wave, arg F(k,pi) + 2(Re p - k)*2.5 A, rad; FEFF 6L phase shifts",
    "pwamp": "backscatterer, plane wave, |F(k,pi)|, A; FEFF 6L phase shifts",
    "swph": "backscatterer, phase of F_eff, rad; FEFF 6L/8L single scattering",
    "swamp": "backscatterer, |F_eff|, A; FEFF 6L/8L single scattering",
}


# --------------------------------------------------------------------------
# Elements and their environment

def symbol(z):
    return xraydb.atomic_symbol(z)


def environment_nn(z):
    """Nearest-neighbour distance of the fcc lattice the potentials come from.

    The element's own density (XrayDB) packed as fcc; gases get NN_GAS, and
    the open lattices of the alkali and alkaline-earth metals are bounded by
    NN_MAX."""
    density = xraydb.atomic_density(z)
    if density < 0.1:
        return NN_GAS
    volume = xraydb.atomic_mass(z) / (density * AVOGADRO)      # A^3 per atom
    nn = (4.0 * volume) ** (1.0 / 3.0) / math.sqrt(2.0)
    return round(min(nn, NN_MAX), 3)


def fcc_cluster(nn, radius):
    a = nn * math.sqrt(2.0)
    n = int(radius / a) + 2
    basis = ((0, 0, 0), (0.5, 0.5, 0), (0.5, 0, 0.5), (0, 0.5, 0.5))
    pts = []
    for i, j, k in itertools.product(range(-n, n + 1), repeat=3):
        for b in basis:
            p = ((i + b[0]) * a, (j + b[1]) * a, (k + b[2]) * a)
            d = math.sqrt(p[0] ** 2 + p[1] ** 2 + p[2] ** 2)
            if d <= radius + 1e-6:
                pts.append((round(d, 6), p))
    pts.sort()
    return [p for _, p in pts]


# --------------------------------------------------------------------------
# FEFF runs

def write_paths(path, sym, rs):
    """Single-scattering paths absorber -> scatterer -> absorber at each r."""
    with open(path, "w") as f:
        f.write(f" {sym} single scattering paths\n")
        f.write(" " + "-" * 79 + "\n")
        for i, r in enumerate(rs):
            f.write(f"  {i + 1:4d}    2   1.000  index, nleg, degeneracy, r= {r:.4f}\n")
            f.write("      x           y           z     ipot  label      rleg      beta        eta\n")
            f.write(f"   {r:10.6f}    0.000000    0.000000   1 '{sym:6s}'     {r:.4f}  180.0000    0.0000\n")
            f.write(f"    0.000000    0.000000    0.000000   0 '{sym:6s}'     {r:.4f}  180.0000    0.0000\n")


def write_atoms(f, z, sym, nn):
    f.write(f"POTENTIALS\n 0 {z} {sym}\n 1 {z} {sym}\nATOMS\n")
    for i, p in enumerate(fcc_cluster(nn, CLUSTER * nn)):
        f.write(f" {p[0]:10.5f} {p[1]:10.5f} {p[2]:10.5f} {0 if i == 0 else 1}\n")
    f.write("END\n")


def feff_hole(z, family):
    """FEFF 6L hole code: K (1) for s-shell excitation, L3 (4) for p-shell.

    Boron has its one 2p electron in 2p1/2, so its p-shell hole is L2 (3)."""
    if family == "K":
        return 1
    return 3 if z == 5 else 4


def write_input(d, z, family, vi0, code):
    sym = symbol(z)
    nn = environment_nn(z)
    with open(os.path.join(d, "feff.inp"), "w") as f:
        f.write(f"TITLE {sym} fcc nn={nn:.3f} {family} family\n")
        if code == "6L":
            f.write(f"HOLE {feff_hole(z, family)} 1.0\n")
            f.write("CONTROL 1 0 1 0\nPRINT 5 0 0 0\nCRITERIA 0 0\n")
        else:
            f.write(f"EDGE {'K' if family == 'K' else 'L3'}\nS02 1.0\n")
            f.write("CONTROL 1 1 0 0 1 1\nPRINT 1 2 0 0 3 3\nCRITERIA 0 0\n")
            f.write("FOLP 0 1.0\nFOLP 1 1.0\n")
        if vi0 is not None:
            f.write(f"EXCHANGE 0 0.0 {vi0:.4f}\n")
        write_atoms(f, z, sym, nn)
    write_paths(os.path.join(d, "paths.dat"), sym, R_TABLES)


def run_once(d, z, family, vi0, code):
    exe = "feff6l" if code == "6L" else "feff8l"
    for name in os.listdir(d):
        if re.fullmatch(r"feff\d{4}\.dat", name):
            os.remove(os.path.join(d, name))
    write_input(d, z, family, vi0, code)
    res = subprocess.run([exe], cwd=d, capture_output=True, text=True)
    with open(os.path.join(d, "feff.log"), "w") as f:
        f.write(res.stdout + res.stderr)
    for i in range(len(R_TABLES)):
        if not os.path.exists(os.path.join(d, f"feff{i + 1:04d}.dat")):
            raise RuntimeError(f"{exe} failed for Z={z} ({family}): see {d}/feff.log")


def core_hole_width(d):
    with open(os.path.join(d, "feff0001.dat")) as f:
        m = re.search(r"Gam_ch=\s*([-+0-9.Ee]+)", f.read())
    return float(m.group(1))


def default_code(z):
    return "6L" if z <= FEFF6_MAX_Z else "8L"


def run_feff(work, z, family, code=None):
    """Runs FEFF for one element and excitation family; returns the folder.

    code "6L" or "8L"; by default the code that makes the element's tables.
    The first run gives FEFF's core-hole width; the second, whose results
    are used, takes it out again (imaginary potential -width/2)."""
    code = code or default_code(z)
    suffix = "" if code == default_code(z) else "-" + code
    d = os.path.join(work, f"{z:03d}{family}{suffix}")
    os.makedirs(d, exist_ok=True)
    run_once(d, z, family, None, code)
    run_once(d, z, family, -0.5 * core_hole_width(d), code)
    return d


def read_feffdat(path):
    with open(path) as f:
        lines = f.read().split("\n")
    start = next(i for i, l in enumerate(lines) if "real[2*phc]" in l)
    rows = [[float(x) for x in l.split()] for l in lines[start + 1:] if l.strip()]
    a = np.array(rows)
    a[:, 0] = np.abs(a[:, 0])            # FEFF 8L prints the first k as -0.000
    return a


def muffin_tin_radius(d):
    """The larger of the two muffin-tin radii of a run (absorber, scatterer), A."""
    with open(os.path.join(d, "feff0001.dat")) as f:
        return max(float(x) for x in re.findall(r"Rmt=\s*([0-9.]+)", f.read()))


def read_phase_shifts(path):
    """phaseNN.dat of FEFF 6L or 8L: energies (Ry), complex momentum (1/bohr)
    and complex phase shifts delta_l, l = 0..lmax, at every energy point of
    the real axis.  FEFF 8L marks its header lines with '#', works in Hartree
    and appends points off the real axis at the Fermi level, left out here."""
    with open(path) as f:
        lines = f.read().split("\n")
    i = next(j for j, l in enumerate(lines) if "lmax, ne" in l)
    feff8 = lines[i].lstrip().startswith("#")
    _, lmax, ne = (int(x) for x in lines[i].replace("#", " ").split()[:3])
    toks = " ".join(l for l in lines[i + 1:] if not l.lstrip().startswith("#")).split()
    energy, p, delta = [], [], []
    pos = 0
    for _ in range(ne):
        if toks[pos] == "ie":
            pos += 6
        elif not feff8:
            raise RuntimeError(f"unexpected layout of {path}")
        vals = [float(x) for x in toks[pos:pos + 6]]
        pos += 6
        energy.append(vals[1] * (2.0 if feff8 else 1.0))
        p.append(complex(vals[4], vals[5]))
        ph = [float(x) for x in toks[pos:pos + 2 * (lmax + 1)]]
        pos += 2 * (lmax + 1)
        delta.append(np.array(ph[0::2]) + 1j * np.array(ph[1::2]))
    n = int(np.argmax(energy)) + 1          # the real axis ends at the highest energy
    return np.array(energy[:n]), np.array(p[:n]), np.array(delta[:n])


def on_grid(k, y, grid):
    """Cubic spline through FEFF's own energy points, taken at the grid."""
    return CubicSpline(k, y)(np.array(grid))


def feff_points(d, family, phases):
    """The tables' quantities of one run on FEFF's own k points: a dict keyed
    like TABLES' content, each value (k, y).  phases: also the absorber
    phases and (K family) the plane-wave amplitude from the phase shifts."""
    out = {}
    for i, r in enumerate(R_TABLES):
        a = read_feffdat(os.path.join(d, f"feff{i + 1:04d}.dat"))
        out[("swph", family, r)] = (a[:, 0], np.unwrap(a[:, 3]))
        out[("swamp", family, r)] = (a[:, 0], a[:, 2])
    if not phases:
        return out
    energy, _, d0 = read_phase_shifts(os.path.join(d, "phase00.dat"))
    k = np.sqrt(np.maximum(energy - energy[0], 0.0)) / BOHR       # from the Fermi level
    for l in ((1,) if family == "K" else (0, 2)):
        out[("abs", l)] = (k, np.unwrap(2.0 * d0[:, l].real))
    if family == "K":
        energy, p, d1 = read_phase_shifts(os.path.join(d, "phase01.dat"))
        k = np.sqrt(np.maximum(energy - energy[0], 0.0)) / BOHR
        p = p / BOHR
        ls = np.arange(d1.shape[1])
        t = np.exp(1j * d1) * np.sin(d1)                         # e^{i delta} sin delta
        series = ((2 * ls + 1) * (-1.0) ** ls * t).sum(axis=1)
        f_pw = k * series / p ** 2                               # FEFF's F normalisation
        good = k > 0
        phase = np.unwrap(np.angle(f_pw[good])) + 2.0 * (p[good].real - k[good]) * R_PLANE
        out[("pwph",)] = (k[good], phase)
        out[("pwamp",)] = (k[good], np.abs(f_pw[good]))
    return out


def join_point(d):
    """Highest of FEFF's k points up to which FEFF 6L's values are kept:
    k * Rmt <= KRMT_6L.  None when that is the end of FEFF's grid."""
    k = read_feffdat(os.path.join(d, "feff0001.dat"))[:, 0]
    ok = k[k * muffin_tin_radius(d) <= KRMT_6L]
    if ok[-1] >= k[-1] - 1e-3:
        return None
    return float(ok[-1])


def feff8_accurate_to(d):
    """The k (1/A) up to which FEFF 8L says its phase shifts are accurate
    (its lmax = 0.7 k Rmt reaches its limit of 24 there); None without a
    warning."""
    with open(os.path.join(d, "feff.log")) as f:
        m = re.findall(r"accurate to k=\s*(\d+)", f.read())
    return min(int(x) for x in m) if m else None


def continue_high_k(lo, hi, k_join, amplitude):
    """FEFF 6L's points (lo) up to k_join, above it FEFF 8L's (hi) joined on:
    a phase takes 8L's change since k_join, an amplitude its ratio to the
    value at k_join."""
    (k6, y6), (k8, y8) = lo, hi
    at6 = CubicSpline(k6, y6)(k_join)
    at8 = CubicSpline(k8, y8)(k_join)
    keep, above = k6 <= k_join + 1e-6, k8 > k_join + 1e-6
    tail = at6 * y8[above] / at8 if amplitude else at6 + (y8[above] - at8)
    return np.concatenate([k6[keep], k8[above]]), np.concatenate([y6[keep], tail])


def element_results(work, z):
    """Every table value of element z: a dict keyed like TABLES' content;
    under "join" the k above which each family follows FEFF 8L (or None),
    under "rmt" each family's muffin-tin radius, under "accurate" the k to
    which FEFF 8L, where it ran, says its phase shifts are accurate."""
    out = {"join": {}, "rmt": {}, "accurate": {}}
    for family in ("K", "L"):
        d = run_feff(work, z, family)
        out["rmt"][family] = muffin_tin_radius(d)
        pts = feff_points(d, family, z <= FEFF6_MAX_Z)
        k_join = join_point(d) if z <= FEFF6_MAX_Z else None
        out["accurate"][family] = None if z <= FEFF6_MAX_Z else feff8_accurate_to(d)
        if k_join is not None:
            d8 = run_feff(work, z, family, "8L")
            pts8 = feff_points(d8, family, True)
            for key in pts:
                pts[key] = continue_high_k(pts[key], pts8[key], k_join, key[0] in ("swamp", "pwamp"))
            out["accurate"][family] = feff8_accurate_to(d8)
        out["join"][family] = k_join
        for key, (k, y) in pts.items():
            out[key] = on_grid(k, y, K_ABS if key[0] == "abs" else K_SCAT)
    if z <= FEFF6_MAX_Z:
        # The plane-wave phase takes the multiple of 2 pi nearest the SWK 2.5 table at the last knot.
        ph, ref = out[("pwph",)], out[("swph", "K", R_PLANE)]
        out[("pwph",)] = ph + 2.0 * math.pi * round((ref[-1] - ph[-1]) / (2.0 * math.pi))
    return out


# --------------------------------------------------------------------------
# Victoreen constants

E_MIN_ELAM = 100.0     # lowest energy of the Elam tabulation, eV
WIN_EV = 1000.0        # fit window: within this many eV of a bounding edge
WIN_FACTOR = 1.5       # ... and within this factor of its energy
N_SAMPLE = 100         # points per window part, uniform in ln E


def edge_energies(z):
    edges = xraydb.xray_edges(z)
    return {name: edges[name].energy for name in ("K", "L1", "L2", "L3", "M1") if name in edges}


def fit_windows(lo, hi):
    """Parts of the region (lo, hi) that the analysis uses: within WIN_EV eV
    and a factor WIN_FACTOR of either bounding edge, clipped to the
    tabulation.  lo or hi None: the region is open on that side."""
    parts = []
    if lo is not None:
        top = min(lo + WIN_EV, lo * WIN_FACTOR)
        if hi is not None:
            top = min(top, hi)
        parts.append([lo, top])
    if hi is not None:
        bottom = max(hi - WIN_EV, hi / WIN_FACTOR)
        if lo is not None:
            bottom = max(bottom, lo)
        parts.append([bottom, hi])
    parts = [[max(a, E_MIN_ELAM), b] for a, b in parts]
    parts = [p for p in parts if p[1] > p[0] * (1.0 + 3e-3)]
    parts.sort()
    merged = []
    for p in parts:
        if merged and p[0] <= merged[-1][1]:
            merged[-1][1] = max(merged[-1][1], p[1])
        else:
            merged.append(p)
    return merged


def mu_photo(z, e):
    return xraydb.mu_elam(z, e, kind="photo")


def jump_ratio(z, edge):
    """mu just above / just below an edge, from the same tabulation."""
    return max(1.01, float(mu_photo(z, edge * 1.001) / mu_photo(z, edge * 0.999)))


def victoreen_fit(z, parts, weights, shape=None):
    """Least squares C lambda^3 - D lambda^4 ~ mu over the window parts,
    with relative residuals, each part's residuals times its weight.  With
    shape given, D = shape * C and only C is fitted."""
    eps = 1e-3
    rows, rhs = [], []
    for (a, b), w in zip(parts, weights):
        e = np.exp(np.linspace(math.log(a * (1 + eps)), math.log(b * (1 - eps)), N_SAMPLE))
        mu = mu_photo(z, e)
        lam = HC / e
        if shape is None:
            rows.append(w * np.vstack([lam ** 3, -lam ** 4]).T / mu[:, None])
        else:
            rows.append(w * ((lam ** 3 - shape * lam ** 4) / mu)[:, None])
        rhs.append(np.full(len(e), w))
    x, *_ = np.linalg.lstsq(np.vstack(rows), np.concatenate(rhs), rcond=None)
    if shape is None:
        return float(x[0]), float(x[1])
    return float(x[0]), float(x[0] * shape)


def part_weights(z, lo, hi, parts):
    """A region wide enough to be fitted in two parts near its two edges
    weighs each part by how much its errors matter to that edge's jump:
    r/(r-1) at the lower edge (this branch lies above it), 1/(r-1) at the
    upper edge (this branch lies below it), r the jump ratio."""
    if len(parts) < 2:
        return [1.0] * len(parts)
    r_lo, r_hi = jump_ratio(z, lo), jump_ratio(z, hi)
    return [r_lo / (r_lo - 1.0), 1.0 / (r_hi - 1.0)]


def analysis_range(edges, i):
    """Energies above edge i (0 K .. 3 L3) that an analysis of it uses."""
    names = ("K", "L1", "L2", "L3")
    e0 = edges[names[i]]
    top = min(e0 + WIN_EV, e0 * WIN_FACTOR)
    if i > 0:
        top = min(top, edges[names[i - 1]])
    return e0, top


def victoreen_row(z):
    """Five (C, D) pairs: above K, K-L1, L1-L2, L2-L3, below L3."""
    e = edge_energies(z)
    k, l1, l2, l3, m1 = (e.get(n) for n in ("K", "L1", "L2", "L3", "M1"))
    regions = [(k, None), (l1, k), (l2, l1), (l3, l2), (m1, l3)]
    pairs = []
    for lo, hi in regions:
        parts = fit_windows(lo, hi)
        if (lo is not None and hi is not None and hi <= lo) or not parts:
            pairs.append((0.0, 0.0))       # not covered, or edges that coincide
            continue
        pairs.append(victoreen_fit(z, parts, part_weights(z, lo, hi, parts)))
    # A jump must be positive where the analysis uses it.  Where the two
    # free fits give no such jump (narrow regions whose pair is carried far
    # beyond them), the lower region takes the shape D/C of the upper one
    # and only its scale is fitted: the jump then has that branch's shape.
    for i in range(4):
        (cp, dp), (c, d) = pairs[i], pairs[i + 1]
        if cp * dp * c * d == 0.0:
            continue
        e0, top = analysis_range(e, i)
        lam = HC / np.exp(np.linspace(math.log(e0 * 1.001), math.log(top * 0.999), 50))
        if np.all((cp - c) * lam ** 3 - (dp - d) * lam ** 4 > 0):
            continue
        lo, hi = regions[i + 1]
        parts = fit_windows(lo, hi)
        pairs[i + 1] = victoreen_fit(z, parts, [1.0] * len(parts), dp / cp)
    return pairs


# --------------------------------------------------------------------------
# Writers

def fmt_value(kind, v):
    if kind in ("pwamp", "swamp"):
        return f"{v:.5g}"
    return f"{v:.4f}"


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("ascii"))


def write_table(out_dir, name, ident, z1, z2, content, results):
    kind = content[0]
    grid = K_ABS if kind == "abs" else K_SCAT
    note = NOTES[kind].format(l=content[1] if kind == "abs" else "")
    lines = [f"{ident}  [{note}; k from the Fermi level, 1/A]",
             f"{symbol(z1)},{len(grid)}",
             ",".join(f"{k:.1f}" for k in grid)]
    for z in range(z1, z2 + 1):
        vals = results[z][content]
        if kind in ("pwamp", "swamp") and not np.all(vals > 0):
            raise RuntimeError(f"{name}: amplitude not positive for Z={z}")
        lines.append(symbol(z) + "," + ",".join(fmt_value(kind, v) for v in vals))
    write_lines(os.path.join(out_dir, name), lines)


def fmt_constant(v):
    return "0" if v == 0.0 else f"{v:.7G}"


def write_victoreen(out_dir, zmax=98):
    lines = ["Victoreen Constant C1,D1  [mu = C*lambda^3 - D*lambda^4, cm2/g, lambda in A;"
             " regions above K, K-L1, L1-L2, L2-L3, below L3; Elam photoabsorption, XrayDB]"]
    for z in range(1, zmax + 1):
        pairs = victoreen_row(z)
        lines.append(symbol(z) + "," + ",".join(f"{fmt_constant(c)},{fmt_constant(d)}" for c, d in pairs))
    write_lines(os.path.join(out_dir, "VICTOREN.PAR"), lines)


def package_version(name):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", name],
                              capture_output=True, text=True).stdout.strip() or "not installed"
    except OSError:
        return "unknown"


def feff_banner(work, z, family):
    """FEFF's version text: the first line of a path file after the title."""
    with open(os.path.join(work, f"{z:03d}{family}", "feff0001.dat")) as f:
        first = f.readline()
    text = first.split(" family", 1)[-1]
    return " ".join(text.split())


def write_provenance(out_dir, work, zs, results):
    rows = []
    for z in zs:
        code = "FEFF 6L" if z <= FEFF6_MAX_Z else "FEFF 8L"
        lhole = "L3" if feff_hole(z, "L") == 4 or z > FEFF6_MAX_Z else "L2"
        rmt = max(results[z]["rmt"].values())
        joins = sorted({j for j in results[z]["join"].values() if j is not None})
        above = ", ".join(f"{j:.0f}" for j in joins) or "-"
        acc = sorted({a for a in results[z]["accurate"].values() if a is not None})
        accurate = ", ".join(str(a) for a in acc) or "-"
        rows.append(f"| {z} | {symbol(z)} | {environment_nn(z):.3f} | {rmt:.3f} | {code} | {above} | {accurate} "
                    f"| K, {lhole} |")
    text = f"""# Provenance of the tables in this folder

Generated by `tools/theory/generate.py` (physics and choices: `tools/theory/README.md`).

Command, from the top of the checkout, after `tools/theory/setup.sh`:

    /usr/bin/python3 tools/theory/generate.py --out data/PARMETER

Tools:

| tool | version |
|---|---|
| Debian package feff85exafs (feff6l, feff8l) | {package_version('feff85exafs')} |
| FEFF 6L banner | {feff_banner(work, 29, 'K')} |
| FEFF 8L banner | {feff_banner(work, 98, 'K')} |
| Debian package python3-xraydb | {package_version('python3-xraydb')} |
| XrayDB module | {xraydb.__version__} |
| numpy, scipy | {np.__version__}, {scipy.__version__} |

Files: the sixteen theory tables (*.PAR) and VICTOREN.PAR, text with CR LF line ends.
The files are self-contained: copy the folder as the parameter directory.

Environment of every FEFF calculation (absorber and backscatterer of the same element in an
fcc lattice with the nearest-neighbour distance nn, Angstrom), the larger muffin-tin radius Rmt
(Angstrom) FEFF chose, the code that ran it, the k (1/Angstrom) above which the tables follow
FEFF 8L, where k Rmt passes {KRMT_6L:.0f}, and the k up to which FEFF 8L's log calls its phase
shifts accurate ("-": up to k = 20, or FEFF 8L not needed):

| Z | element | nn | Rmt | code | FEFF 8L above k | FEFF 8L accurate to k | holes |
|---|---|---|---|---|---|---|---|
""" + "\n".join(rows) + "\n"
    with open(os.path.join(out_dir, "PROVENANCE.md"), "w") as f:
        f.write(text)


# --------------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "data", "PARMETER"))
    ap.add_argument("--work", help="keep the FEFF runs in this folder (default: a temporary one)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()

    for exe in ("feff6l", "feff8l"):
        if shutil.which(exe) is None:
            sys.exit(f"{exe} not found: run tools/theory/setup.sh first")
    out_dir = os.path.abspath(args.out)
    os.makedirs(out_dir, exist_ok=True)
    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="theory-")
    os.makedirs(work, exist_ok=True)

    zs = list(range(min(t[2] for t in TABLES), max(t[3] for t in TABLES) + 1))
    results = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = {z: pool.submit(element_results, work, z) for z in zs}
        for z in zs:
            results[z] = futures[z].result()
            print(f"Z={z:3d} {symbol(z):2s} done", flush=True)

    for name, ident, z1, z2, content in TABLES:
        write_table(out_dir, name, ident, z1, z2, content, results)
    write_victoreen(out_dir)
    write_provenance(out_dir, work, zs, results)
    if not args.work:
        shutil.rmtree(work)
    print(f"tables written to {out_dir}")


if __name__ == "__main__":
    main()
