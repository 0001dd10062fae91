#!/usr/bin/env python3
"""Writes tools/mkxas/mkxas_edgetable.cpp: the K, L1, L2 and L3 absorption
edge energies (eV) of H to Cf, from XrayDB's Elam tables.

Run from the top of the checkout (Debian's python3-xraydb, not a build
dependency; the file it writes is kept in the sources):

    /usr/bin/python3 tools/mkxas/edgetable.py > tools/mkxas/mkxas_edgetable.cpp
"""
import xraydb

EDGES = ("K", "L1", "L2", "L3")


def main():
    rows = []
    for z in range(1, 99):
        sym = xraydb.atomic_symbol(z)
        edges = xraydb.xray_edges(sym)
        vals = [edges[e].energy if e in edges else 0.0 for e in EDGES]
        rows.append((z, sym, vals))
    print("// The K, L1, L2 and L3 absorption edges of H to Cf, eV (0: no such edge).")
    print("// Written by tools/mkxas/edgetable.py from XrayDB %s (Elam, Ravel and Sieber);"
          % xraydb.__version__)
    print("// not edited by hand.")
    print('#include "tools/mkxas/mkxas_edges.h"')
    print()
    print("namespace mkxas {")
    print()
    print("const EdgeRow kEdgeTable[kEdgeTableSize] = {")
    for z, sym, vals in rows:
        text = ", ".join("%.2f" % v if round(v, 1) != v else "%.1f" % v for v in vals)
        print('    {%d, "%s", {%s}},' % (z, sym, text))
    print("};")
    print()
    print("}  // namespace mkxas")


if __name__ == "__main__":
    main()
