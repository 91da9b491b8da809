#!/usr/bin/env bash
# Time for headless Chromium to render the first screen of the 100000-leg report, at a window
# of 1280x1000, medians of several runs:
# - the page's own clock: first contentful paint (the first screen drawn) and the load event,
#   from the start of the navigation, read from a copy of the report with a few lines of
#   measuring script put first in its head (the report itself is timed unchanged below);
# - the wall time of a screenshot of it, from the browser's start to its exit (the page loaded
#   in full); the same for a one-line page, so the browser's own start shows apart.
# Targets, each printed with met or MISSED (exit 1 on a miss): the screenshot's wall time at
# most 3x the one-line page's, and the load event at most 5x the first contentful paint.
#   report-render-bench.sh [PAGE]
# Without PAGE, the report is written by report_bench (which keeps it); scripts/bench.sh hands
# over the one its own run of report_bench kept.
set -eu
cd "$(dirname "$0")/.."
BUILD="${BUILD:-build}"
: "${WINEPREFIX:=$PWD/$BUILD/wine}"
export WINEPREFIX
RUNS="${RUNS:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -gt 0 ]; then
  page=$(realpath "$1")
else
  cmake --build "$BUILD" --target report_bench >/dev/null
  xvfb-run -a -s "-screen 0 1280x1024x24" bash cmake/wine-run.sh "$BUILD/bench/report_bench.exe" \
    "Z:${work//\//\\}"
  page="$work/report_100000.html"
fi
[ -s "$page" ] || { echo "no report written"; exit 1; }
echo '<!DOCTYPE html><title>x</title><p>x' >"$work/empty.html"
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --window-size=1280,1000)
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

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
  printf '%s\n' "${times[@]}" | median
}

# The page's clock: the paint entries and the load time become attributes of <html>, which
# --dump-dom shows first.
probe='<script>(function(){new PerformanceObserver(function(l){l.getEntries().forEach(function(e){document.documentElement.setAttribute("data-"+e.name,String(Math.round(e.startTime)))})}).observe({type:"paint",buffered:true});addEventListener("load",function(){document.documentElement.setAttribute("data-load",String(Math.round(performance.now())))})})();</script>'
python3 - "$page" "$work/probe.html" "$probe" <<'PY'
import sys
page, out, probe = sys.argv[1:]
text = open(page, encoding="utf-8").read()
at = text.index("<head>") + len("<head>")
open(out, "w", encoding="utf-8").write(text[:at] + probe + text[at:])
PY

page_clock() {  # writes "<first contentful paint> <load>" in ms, one line per run
  local i head
  for i in $(seq "$RUNS"); do
    rm -rf "$work/profile"
    chromium "${flags[@]}" --user-data-dir="$work/profile" --dump-dom "file://$work/probe.html" \
      2>/dev/null | head -c 2000 >"$work/dom_head" || true
    head=$(cat "$work/dom_head")
    fcp=$(sed -n 's/.*data-first-contentful-paint="\([0-9]*\)".*/\1/p' <<<"$head" | head -n 1)
    load=$(sed -n 's/.*data-load="\([0-9]*\)".*/\1/p' <<<"$head" | head -n 1)
    if [ -z "$fcp" ] || [ -z "$load" ]; then echo "the page's clock gave no paint or load time" >&2; exit 1; fi
    echo "$fcp $load"
  done
}

size=$(stat -c %s "$page")
clock=$(page_clock)
fcp=$(awk '{print $1}' <<<"$clock" | median)
load=$(awk '{print $2}' <<<"$clock" | median)
full=$(median_render "$page")
empty=$(median_render "$work/empty.html")
echo "Chromium, the 100000-leg report ($((size / 1000000)) MB) at 1280x1000, medians of $RUNS runs:"
echo "  first contentful paint (the first screen): ${fcp} ms, load event: ${load} ms after the navigation's start"
echo "  screenshot of the first screen, browser start to exit: ${full} ms; of a one-line page: ${empty} ms; difference $((full - empty)) ms"
# "<what>: <ratio> (target <= <limit>): met|MISSED"; false on a miss.
at_most() {
  awk -v what="$1" -v a="$2" -v b="$3" -v limit="$4" 'BEGIN {
    r = b > 0 ? a / b : 1e9
    printf "%s: %.2f (target <= %.2f): %s\n", what, r, limit, (r <= limit ? "met" : "MISSED")
    exit (r <= limit ? 0 : 1) }'
}
status=0
at_most "screenshot wall time, 100000-leg report / one-line page" "$full" "$empty" 3 || status=1
at_most "load event / first contentful paint, 100000-leg report" "$load" "$fcp" 5 || status=1
exit $status
