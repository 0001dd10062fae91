#!/usr/bin/env bash
# Installs what the suite needs (Debian packages) and builds everything into
# build/.  Safe to run again: it only installs what is missing and rebuilds
# what changed.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev
  unifont
  ifeffit-doc
)

# In CI (CI=true) the checking trees are built too (README "Checking
# builds"): the sanitizer tree needs nothing more, the fuzz targets clang and
# its libFuzzer runtime.
checks=false
case "${CI:-}" in
  true | 1 | yes)
    checks=true
    packages+=(clang libclang-rt-dev)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
echo "setup: built into build/"

if $checks; then
  # The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
  # and the fuzz targets of the readers; their tests join build/'s.
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON -DSUITE_WITH_BENCH=OFF
  cmake --build build/asan -j"$jobs"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON
  cmake --build build/fuzz -j"$jobs"
  echo "setup: checking trees built into build/asan and build/fuzz"
fi

# The demonstration's spectrum (./demo.sh): Debian's measured Cu foil from
# ifeffit-doc (energy in eV, mu) as a .XAS file.
xmu=$(dpkg -L ifeffit-doc 2>/dev/null | grep -E '/examples/data/cu\.xmu(\.gz)?$' | head -n 1 || true)
if [ -n "$xmu" ]; then
  mkdir -p build/demo
  if [[ "$xmu" == *.gz ]]; then
    gzip -dc "$xmu" > build/demo/cu.xmu
  else
    cp "$xmu" build/demo/cu.xmu
  fi
  build/tools/mkxas/mkxas build/demo/cu.xmu build/demo/CUFOIL.XAS --absorber Cu --edge K \
    --sample "Cu foil, 10 K (ifeffit examples)"
else
  echo "setup: ifeffit-doc's examples/data/cu.xmu not found; ./demo.sh will not run" >&2
fi
