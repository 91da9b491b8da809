#!/usr/bin/env bash
# Time for headless Chromium to render the first screen of the 100000-leg report: the report
# is written by report_bench (which keeps it), then Chromium takes a 1280x1000 screenshot of it
# several times; the same is timed for a one-line page, so the browser's own start shows apart.
set -eu
cd "$(dirname "$0")/.."
BUILD="${BUILD:-build}"
: "${WINEPREFIX:=$PWD/$BUILD/wine}"
export WINEPREFIX
RUNS="${RUNS:-5}"
cmake --build "$BUILD" --target report_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" bash cmake/wine-run.sh "$BUILD/bench/report_bench.exe" \
  "Z:${work//\//\\}"
page="$work/report_100000.html"
[ -s "$page" ] || { echo "no report written"; exit 1; }
echo '<!DOCTYPE html><title>x</title><p>x' >"$work/empty.html"
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --window-size=1280,1000)
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi

median_render() {  # median wall time in ms of RUNS screenshots of file $1
  local times=() i t0 t1
  for i in $(seq "$RUNS"); do
    rm -rf "$work/profile"
    t0=$(date +%s%N)
    chromium "${flags[@]}" --user-data-dir="$work/profile" --screenshot="$work/shot.png" \
      "file://$1" >/dev/null 2>&1
    t1=$(date +%s%N)
    [ -s "$work/shot.png" ] || { echo "no screenshot of $1" >&2; exit 1; }
    rm -f "$work/shot.png"
    times+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'
}

size=$(stat -c %s "$page")
full=$(median_render "$page")
empty=$(median_render "$work/empty.html")
echo "Chromium first screen of the 100000-leg report ($((size / 1000000)) MB): ${full} ms (median of $RUNS); a one-line page: ${empty} ms; difference ${full} - ${empty} = $((full - empty)) ms"
