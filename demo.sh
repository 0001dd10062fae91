#!/usr/bin/env bash
# The demonstration of QEVOMIR: Debian's measured Cu foil (made into
# build/demo/CUFOIL.XAS by ./setup.sh) analysed headless with the key script
# demo/cufoil.keys.  Writes into build/demo/:
#   data/CUFOIL.XAN, data/CUFOIL.CHI, data/CUFOIL.FT   the normalised spectrum, chi, FT
#   snaps/*.txt, snaps/*.png                           the screens of each stage
#   printer.out                                        the analysis report (ESC/P, 80 columns;
#                                                      build/tools/prnview/prnview renders it)
# The drives are the demo's own (A: build/demo/sysdisk, B: build/demo/data),
# so nothing of the user's configuration is read or changed.
set -euo pipefail
cd "$(dirname "$0")"
demo=build/demo
if [ ! -x build/bin/qevomir ] || [ ! -f "$demo/CUFOIL.XAS" ]; then
  echo "demo: run ./setup.sh first (it builds qevomir and prepares $demo/CUFOIL.XAS)" >&2
  exit 1
fi
rm -rf "$demo/data" "$demo/sysdisk" "$demo/snaps" "$demo/printer.out"
mkdir -p "$demo/data" "$demo/sysdisk" "$demo/snaps"
cp "$demo/CUFOIL.XAS" "$demo/data/"
status=0
QEV_CONFIG=/dev/null QEV_DRIVE_A="$PWD/$demo/sysdisk" QEV_DRIVE_B="$PWD/$demo/data" \
  QEV_PRINTER="$PWD/$demo/printer.out" QEV_PRNLEN=80 QEV_PRNCTRL=ESC/P \
  build/bin/qevomir --display=headless --keys demo/cufoil.keys --snap-dir "$demo/snaps" CUFOIL ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "demo: qevomir ended with status $status" >&2
  exit "$status"
fi
echo "demo: written into $demo/data:"
ls -l "$demo/data"
echo "demo: screens of each stage in $demo/snaps:"
ls "$demo/snaps"
