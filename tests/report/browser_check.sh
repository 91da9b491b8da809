#!/usr/bin/env bash
# Writes the HTML and JSON reports of a folder, renders the page in headless Chromium with
# every player's section opened (its button pressed, as a user does), checks the rendered DOM
# against the JSON and the page's width; saves a screenshot of the page's top as it opens.
#   browser_check.sh WRITER DOM_CHECK FOLDER OUTDIR [DOM_CHECK OPTIONS...]
# WRITER is a Windows program called as: WRITER [$WRITER_OPTIONS] FOLDER --html FILE --json FILE.
# Paths given to the Windows programs go through Wine's drive Z:. The page must fit a window
# 1280 pixels wide: no table and nothing else may make it scroll sideways.
set -u
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../cmake/wine-run.sh"
writer=$1 checker=$2 folder=$3 out=$4
shift 4
win() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$out" && mkdir -p "$out" || exit 2
# shellcheck disable=SC2086 # the options are words
bash "$run" "$writer" ${WRITER_OPTIONS:-} "$(win "$folder")" --html "$(win "$out/report.html")" \
  --json "$(win "$out/report.json")" || { echo "the report writer failed"; exit 1; }
[ -s "$out/report.html" ] && [ -s "$out/report.json" ] || { echo "no report written"; exit 1; }

browser=${CHROMIUM:-/usr/bin/chromium}
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
timeout 120 "$browser" "${flags[@]}" --user-data-dir="$profile/shot" --window-size=1280,1000 \
  --screenshot="$out/report.png" "file://$out/report.html" >>"$out/chromium.log" 2>&1
if ! identify -format '%m %w %h\n' "$out/report.png" 2>/dev/null | grep -q '^PNG 1280 1000$'; then
  echo "no 1280x1000 screenshot"; cat "$out/chromium.log"; exit 1
fi

# A copy of the page with a few lines of script put first in its head: at the load event it
# presses every section's button, clicks the Average heading of the longest table of legs and
# the Legs heading of the players' table (the rows must come out in ascending order), then measures the widest the page is (the document's
# scroll width and every table's right edge, in CSS pixels); both go into attributes of <html>.
probe='<script id="test-probe">addEventListener("load",function(){var d=document.documentElement;document.querySelectorAll("section .show button").forEach(function(b){b.click()});var t=null;document.querySelectorAll("table.legs").forEach(function(x){if(!t||x.tBodies[0].rows.length>t.tBodies[0].rows.length)t=x});if(t){t.tHead.rows[0].cells[4].click();var v=[].map.call(t.tBodies[0].rows,function(r){return parseFloat(r.cells[4].textContent)});d.setAttribute("data-sorted",v.length&&v.every(function(x,i){return i==0||v[i-1]<=x})?"yes":"no")}var p=document.getElementById("players-table");if(p){p.tHead.rows[0].cells[2].click();var u=[].map.call(document.querySelectorAll("#players-table-rows tr"),function(r){return parseFloat(r.cells[2].textContent)});d.setAttribute("data-sorted-players",u.length&&u.every(function(x,i){return i==0||u[i-1]<=x})?"yes":"no")}var w=d.scrollWidth;document.querySelectorAll("table").forEach(function(x){w=Math.max(w,Math.ceil(x.getBoundingClientRect().right))});d.setAttribute("data-widest",String(w))});</script>'
python3 - "$out/report.html" "$out/probe.html" "$probe" <<'PY'
import sys
page, out, probe = sys.argv[1:]
text = open(page, encoding="utf-8").read()
at = text.index("<head>") + len("<head>")
open(out, "w", encoding="utf-8").write(text[:at] + probe + text[at:])
PY
timeout 120 "$browser" "${flags[@]}" --user-data-dir="$profile/dom" --window-size=1280,1000 \
  --dump-dom "file://$out/probe.html" >"$out/dom.html" 2>>"$out/chromium.log"
[ -s "$out/dom.html" ] || { echo "Chromium gave no DOM"; cat "$out/chromium.log"; exit 1; }
widest=$(head -c 4000 "$out/dom.html" | sed -n 's/.*data-widest="\([0-9]*\)".*/\1/p' | head -n 1)
[ -n "$widest" ] || { echo "the page's width could not be measured"; exit 1; }
if [ "$widest" -gt 1280 ]; then
  echo "the page is $widest pixels wide in a window of 1280"; exit 1
fi
if ! head -c 4000 "$out/dom.html" | grep -q 'data-sorted="yes"'; then
  echo "the legs' table did not sort by its Average heading"; exit 1
fi
if ! head -c 4000 "$out/dom.html" | grep -q 'data-sorted-players="yes"'; then
  echo "the players' table did not sort by its Legs heading"; exit 1
fi

args=()
while [ $# -gt 0 ]; do
  case $1 in
    /*) args+=("$(win "$1")") ;;
    *) args+=("$1") ;;
  esac
  shift
done
bash "$run" "$checker" "$(win "$out/dom.html")" "$(win "$out/report.json")" "${args[@]}"
