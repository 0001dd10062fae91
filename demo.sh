#!/usr/bin/env bash
# The demonstration of QEVOMIR and KORU: Debian's measured Cu foil (made
# into build/demo/CUFOIL.XAS by ./setup.sh) analysed headless with the key
# script demo/cufoil.keys, then its chi file fitted with one Cu shell on the
# shipped theory tables with demo/cufit.keys.  Writes into build/demo/:
#   data/CUFOIL.XAN, data/CUFOIL.CHI, data/CUFOIL.FT   the normalised spectrum, chi, FT
#   snaps/*.txt, snaps/*.png                           the screens of each stage
#   printer.out                                        the analysis report (ESC/P, 80 columns;
#                                                      build/tools/prnview/prnview renders it)
#   fit/*.txt, fit/*.png                               the screens of the fit
#   fit-printer.out                                    the fit report (ESC/P, 80 columns)
# The drives are the demo's own (A: build/demo/sysdisk, B: build/demo/data),
# so nothing of the user's configuration is read or changed.
set -euo pipefail
cd "$(dirname "$0")"
demo=build/demo
if [ ! -x build/bin/qevomir ] || [ ! -x build/bin/koru ] || [ ! -f "$demo/CUFOIL.XAS" ]; then
  echo "demo: run ./setup.sh first (it builds qevomir and koru and prepares $demo/CUFOIL.XAS)" >&2
  exit 1
fi
rm -rf "$demo/data" "$demo/sysdisk" "$demo/snaps" "$demo/printer.out" "$demo/fit" "$demo/fit-printer.out"
mkdir -p "$demo/data" "$demo/sysdisk" "$demo/snaps" "$demo/fit"
cp "$demo/CUFOIL.XAS" "$demo/data/"
# run PROGRAM KEYS SNAPDIR PRINTERFILE: the program headless on the demo's
# drives with B:CUFOIL as the command tail; the demo stops when it fails.
run() {
  local status=0
  QEV_CONFIG=/dev/null QEV_DRIVE_A="$PWD/$demo/sysdisk" QEV_DRIVE_B="$PWD/$demo/data" \
    QEV_PRINTER="$PWD/$4" QEV_PRNLEN=80 QEV_PRNCTRL=ESC/P \
    "build/bin/$1" --display=headless --keys "$2" --snap-dir "$3" CUFOIL || status=$?
  if [ "$status" -ne 0 ]; then
    echo "demo: $1 ended with status $status" >&2
    exit "$status"
  fi
}
run qevomir demo/cufoil.keys "$demo/snaps" "$demo/printer.out"
# The fit of the chi file just written (the tables of the program's own
# data/PARMETER: the demo's system disk has no PARMETER folder).
run koru demo/cufit.keys "$demo/fit" "$demo/fit-printer.out"
echo "demo: written into $demo/data:"
ls -l "$demo/data"
echo "demo: screens of each stage in $demo/snaps:"
ls "$demo/snaps"
echo "demo: the fit of CUFOIL.CHI (one Cu shell), screens in $demo/fit:"
ls "$demo/fit"
sed -n '9,11p' "$demo/fit/5-result.txt"
