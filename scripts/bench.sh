#!/usr/bin/env bash
# Builds every benchmark program and runs each under Wine inside a virtual X display, then
# times Chromium's first screen of the 100000-leg report that report_bench keeps. Each bench
# writes its archives into %TEMP% itself and prints a table; every figure with a target is
# printed with "met" or "MISSED". Exits 1 when a bench fails or any figure misses its target.
set -eu -o pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD:-build}"
: "${WINEPREFIX:=$PWD/$BUILD/wine}"
export WINEPREFIX
cmake --build "$BUILD" --target benches
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/bench.log"
: >"$log"
status=0
for exe in "$BUILD"/bench/*_bench.exe; do
  [ -f "$exe" ] || continue
  name=$(basename "$exe" .exe)
  args=()
  # report_bench keeps its largest report in the folder given, for the render timing below.
  if [ "$name" = report_bench ]; then args=("Z:${work//\//\\}"); fi
  echo "== $name"
  if ! bash scripts/in-display.sh bash cmake/wine-run.sh "$exe" "${args[@]}" \
       | tee -a "$log"; then
    status=1
  fi
done
echo "== report render"
if [ -s "$work/report_100000.html" ]; then
  if ! bash scripts/report-render-bench.sh "$work/report_100000.html" | tee -a "$log"; then
    status=1
  fi
else
  echo "report_bench kept no report to render"
  status=1
fi
missed=$(grep -c ': MISSED' "$log" || true)
if [ "$missed" -gt 0 ]; then
  echo "== $missed figure(s) missed their target:"
  grep ': MISSED' "$log" | tr -d '\r'
  status=1
fi
exit $status
