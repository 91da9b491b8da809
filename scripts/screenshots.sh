#!/usr/bin/env bash
# Renders the open setup dialog in English and in Japanese to docs/dialog-en.png and
# docs/dialog-ja.png: the dialog is opened on the sample match files under Wine in a virtual X
# display, the screen is captured with ImageMagick and cropped to the dialog. Then the folder
# check writes the HTML report of the same samples, and headless Chromium renders the top of it
# at a fixed window size to docs/report.png. The samples are copied to a fixed folder inside the
# Wine prefix (C:\Darts\matches), so the dialog and the report show the same path, and the
# images come out the same, from any clone folder.
set -eu
cd "$(dirname "$0")/.."
if [ -n "${WINEPREFIX:-}" ]; then BUILD="${BUILD:-$(basename "$(dirname "$WINEPREFIX")")}"; fi
BUILD="${BUILD:-build}"
: "${WINEPREFIX:=$PWD/$BUILD/wine}"
export WINEPREFIX
cmake --build "$BUILD" --target dialog_shot x7r_ghost_check
shot="$PWD/$BUILD/tools/dialog_shot.exe"
check="$PWD/$BUILD/tools/x7r_ghost_check.exe"
locale_dir="$PWD/$BUILD/locale"
# Wine needs the Japanese locale on the Linux side too; compile it into the build folder.
if [ ! -d "$locale_dir/ja_JP.UTF-8" ]; then
  mkdir -p "$locale_dir"
  localedef -i ja_JP -f UTF-8 "$locale_dir/ja_JP.UTF-8" || true
fi
mkdir -p docs
# Make the prefix ready first (dialog_shot without arguments only prints its usage).
xvfb-run -a bash cmake/wine-run.sh "$shot" >/dev/null 2>&1 || true
matches="$WINEPREFIX/drive_c/Darts/matches"
rm -rf "$matches"
mkdir -p "$matches"
cp samples/*.csv "$matches/"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

capture() {  # capture <output png> <locale>
  local out="$1" lang="$2"
  rm -f "$work/rect" "$work/done"
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    work="$1"; shot="$2"; out="$3"; lang="$4"; locale_dir="$5"
    samples="C:\\Darts\\matches"
    LC_ALL="$lang" LOCPATH="$locale_dir" bash cmake/wine-run.sh "$shot" "$samples" \
      "$(winepath -w "$work/rect")" "$(winepath -w "$work/done")" "Ann Hale" &
    pid=$!
    for _ in $(seq 1 300); do [ -s "$work/rect" ] && break; sleep 0.1; done
    if [ ! -s "$work/rect" ]; then echo "the dialog did not open" >&2; touch "$work/done"; wait $pid; exit 1; fi
    import -window root -crop "$(cat "$work/rect")" +repage "$out"
    touch "$work/done"
    wait $pid
  ' _ "$work" "$shot" "$out" "$lang" "$locale_dir"
  echo "wrote $out ($(identify -format '%wx%h' "$out"))"
}

capture docs/dialog-en.png C.UTF-8
capture docs/dialog-ja.png ja_JP.UTF-8

# The report of the same folder in each language, written by the check into the prefix and
# shown at 1280x900: the heading, the players' table with its histograms and the files.
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --window-size=1280,900)
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi
report_shot() {  # report_shot <output png> <--lang value>
  local out="$1" lang="$2" report="$WINEPREFIX/drive_c/Darts/report-$2.html"
  rm -f "$report" "$work/report.png"
  if ! xvfb-run -a bash cmake/wine-run.sh "$check" 'C:\Darts\matches' --lang "$lang" \
       --html "C:\\Darts\\report-$lang.html" >/dev/null || [ ! -s "$report" ]; then
    echo "the folder check wrote no report" >&2
    exit 1
  fi
  chromium "${flags[@]}" --user-data-dir="$work/chromium" --screenshot="$work/report.png" \
    "file://$report" >"$work/chromium.log" 2>&1 || true
  if [ ! -s "$work/report.png" ]; then
    echo "Chromium took no screenshot of the report" >&2
    cat "$work/chromium.log" >&2
    exit 1
  fi
  # Written again without its time stamps, so the file's bytes follow the picture alone.
  convert "$work/report.png" -strip "$out"
  echo "wrote $out ($(identify -format '%wx%h' "$out"))"
}

report_shot docs/report.png en
report_shot docs/report-ja.png ja
