#!/usr/bin/env bash
# Writes the HTML and JSON reports of a folder, renders the page in headless Chromium, and
# checks the rendered DOM against the JSON; saves a screenshot of the page's top.
#   browser_check.sh WRITER DOM_CHECK FOLDER OUTDIR [DOM_CHECK OPTIONS...]
# WRITER is a Windows program called as: WRITER FOLDER --html FILE --json FILE.
# Paths given to the Windows programs go through Wine's drive Z:.
set -u
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../cmake/wine-run.sh"
writer=$1 checker=$2 folder=$3 out=$4
shift 4
win() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$out" && mkdir -p "$out" || exit 2
bash "$run" "$writer" "$(win "$folder")" --html "$(win "$out/report.html")" \
  --json "$(win "$out/report.json")" || { echo "the report writer failed"; exit 1; }
[ -s "$out/report.html" ] && [ -s "$out/report.json" ] || { echo "no report written"; exit 1; }

browser=${CHROMIUM:-/usr/bin/chromium}
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
timeout 120 "$browser" "${flags[@]}" --user-data-dir="$profile/dom" --dump-dom \
  "file://$out/report.html" >"$out/dom.html" 2>"$out/chromium.log"
[ -s "$out/dom.html" ] || { echo "Chromium gave no DOM"; cat "$out/chromium.log"; exit 1; }
timeout 120 "$browser" "${flags[@]}" --user-data-dir="$profile/shot" --window-size=1280,1000 \
  --screenshot="$out/report.png" "file://$out/report.html" >>"$out/chromium.log" 2>&1
if ! identify -format '%m %w %h\n' "$out/report.png" 2>/dev/null | grep -q '^PNG 1280 1000$'; then
  echo "no 1280x1000 screenshot"; cat "$out/chromium.log"; exit 1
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
