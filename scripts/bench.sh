#!/usr/bin/env bash
# Builds every benchmark program and runs each under Wine inside a virtual X display. Each bench
# takes no arguments, writes its archives into %TEMP% itself and prints a table.
set -eu
BUILD="${BUILD:-build}"
: "${WINEPREFIX:=$PWD/$BUILD/wine}"
export WINEPREFIX
cmake --build "$BUILD" --target benches
status=0
for exe in "$BUILD"/bench/*_bench.exe; do
  [ -f "$exe" ] || continue
  echo "== $(basename "$exe" .exe)"
  xvfb-run -a -s "-screen 0 1280x1024x24" bash cmake/wine-run.sh "$exe" || status=1
done
exit $status
