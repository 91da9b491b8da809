#!/usr/bin/env bash
# The release zip installed as a user installs it: unpacked into a plug-in folder under
# "C:\Program Files (x86)" of a Wine prefix of its own, then used from there.
#
#   install_test.sh prepare    a fresh prefix; the zip unpacked into the plug-in folder
#   install_test.sh versions   module resource, check --version, zip name and CHANGES.txt agree
#   install_test.sh game       hostsim loads the unpacked module and plays the unpacked samples
#   install_test.sh check      x7r_ghost_check.exe from the zip: its exit codes
#   install_test.sh texts      the unpacked READMEs decode as UTF-8 with a BOM and CR LF
#   install_test.sh cleanup    stops the prefix's wine server
#
# The environment gives X7R_ZIP, X7R_VERSION, X7R_HOSTSIM, X7R_PROBE, X7R_WINE_RUN and
# WINEPREFIX (the test's own prefix).
set -u
: "${X7R_ZIP:?}" "${X7R_VERSION:?}" "${WINEPREFIX:?}" "${X7R_WINE_RUN:?}"
export WINEPREFIX

PLUGINS_WIN='C:\Program Files (x86)\Darts Scorer\Plugins'
PLUGINS="$WINEPREFIX/drive_c/Program Files (x86)/Darts Scorer/Plugins"
EMPTY_WIN='C:\Darts\empty'
MISSING_WIN='C:\Darts\no such folder'

fail=0
bad() {
  echo "FAULT: $*"
  fail=1
}

win() { bash "$X7R_WINE_RUN" "$@"; }

prepare() {
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
  # The wrapper boots the fresh prefix once; "cmd /c exit 0" is the smallest program to start.
  win cmd /c exit 0 >/dev/null || { bad "the fresh prefix did not start"; return; }
  mkdir -p "$PLUGINS" "$WINEPREFIX/drive_c/Darts/empty"
  python3 - "$X7R_ZIP" "$PLUGINS" <<'PY' || bad "the zip could not be unpacked"
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
  ls -l "$PLUGINS" "$PLUGINS/samples"
}

versions() {
  local want="$X7R_VERSION.0" probe check zipname top
  probe=$(win "$X7R_PROBE" "$PLUGINS_WIN\\x7r_ghost.x7r" | tr -d '\r')
  echo "module's version resource:"
  echo "$probe" | sed 's/^/  /'
  for key in fixed product FileVersion ProductVersion; do
    local got
    got=$(echo "$probe" | sed -n "s/^$key=//p")
    [ "$got" = "$want" ] || bad "the module's $key is '$got', want '$want'"
  done
  check=$(win "$PLUGINS_WIN\\x7r_ghost_check.exe" --version | tr -d '\r')
  echo "x7r_ghost_check.exe --version: $check"
  [ "$check" = "x7r_ghost_check $X7R_VERSION" ] ||
    bad "x7r_ghost_check --version says '$check', want 'x7r_ghost_check $X7R_VERSION'"
  zipname=$(basename "$X7R_ZIP")
  echo "zip: $zipname"
  [ "$zipname" = "x7r_ghost-$X7R_VERSION-win32.zip" ] || bad "the zip is named $zipname"
  # The top entry's heading: the version, then the day it was released in parentheses.
  top=$(tr -d '\r' <"$PLUGINS/CHANGES.txt" |
    grep -m1 -E '^[0-9]+\.[0-9]+\.[0-9]+( \([0-9]{4}-[0-9]{2}-[0-9]{2}\))?$' | cut -d' ' -f1)
  echo "CHANGES.txt top entry: $top"
  [ "$top" = "$X7R_VERSION" ] || bad "CHANGES.txt's top entry is '$top', want '$X7R_VERSION'"
}

game() {
  local ini="$PLUGINS/x7r_ghost.ini" out rc
  rm -f "$ini"
  # No player is given: the dialog picks one, so a name in the settings file afterwards can
  # only come from the plug-in's own "Game On".
  out=$(win "$X7R_HOSTSIM" demo --module "$PLUGINS_WIN\\x7r_ghost.x7r" \
    --folder "$PLUGINS_WIN\\samples" --start 301 --legs 2 2>&1)
  rc=$?
  echo "$out" | tr -d '\r'
  [ "$rc" = 0 ] || bad "hostsim demo from the plug-in folder exited with $rc"
  if [ ! -f "$ini" ]; then
    bad "no settings file beside the module"
    return
  fi
  echo "settings file beside the module:"
  tr -d '\r' <"$ini" | sed 's/^/  /'
  local name start path
  name=$(tr -d '\r' <"$ini" | sed -n 's/^name=//p')
  start=$(tr -d '\r' <"$ini" | sed -n 's/^start_score=//p')
  path=$(tr -d '\r' <"$ini" | sed -n 's/^path=//p')
  [ -n "$name" ] || bad "the settings file names no player"
  [ "$start" = 301 ] || bad "the settings file holds start_score=$start, want 301"
  [ "$path" = "$PLUGINS_WIN\\samples" ] || bad "the settings file holds path=$path"
}

check() {
  local exe="$PLUGINS_WIN\\x7r_ghost_check.exe" rc
  # folder | exit code wanted
  while IFS='|' read -r folder want; do
    win "$exe" "$folder" >"$WINEPREFIX.check-out" 2>&1
    rc=$?
    echo "x7r_ghost_check.exe \"$folder\": exit $rc"
    tr -d '\r' <"$WINEPREFIX.check-out" | sed 's/^/  /' | head -40
    [ "$rc" = "$want" ] || bad "x7r_ghost_check.exe \"$folder\" exited with $rc, want $want"
  done <<EOF2
$PLUGINS_WIN\\samples|0
$EMPTY_WIN|1
$MISSING_WIN|2
$PLUGINS_WIN\\x7r_ghost.x7r|2
EOF2
  rm -f "$WINEPREFIX.check-out"
  win "$exe" >/dev/null 2>&1
  rc=$?
  [ "$rc" = 2 ] || bad "x7r_ghost_check.exe without a folder exited with $rc, want 2"
}

texts() {
  python3 - "$PLUGINS" <<'PY' || fail=1
import re, sys
for name in ("README.txt", "README-ja.txt"):
    data = open(f"{sys.argv[1]}/{name}", "rb").read()
    ok = data.startswith(b"\xef\xbb\xbf")
    try:
        text = data[3:].decode("utf-8")
    except UnicodeDecodeError as e:
        print(f"FAULT: {name} is not UTF-8: {e}")
        sys.exit(1)
    lone = re.findall(r"(?<!\r)\n|\r(?!\n)", text)
    lines = text.count("\r\n")
    print(f"{name}: {len(data)} bytes, BOM {'yes' if ok else 'NO'}, {lines} CR LF lines, "
          f"{len(lone)} lone line ends")
    if not ok or lone or lines < 50:
        print(f"FAULT: {name} is not a UTF-8 text with a BOM and CR LF line ends")
        sys.exit(1)
PY
}

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
}

case "${1:-}" in
  prepare | versions | game | check | texts | cleanup) "$1" ;;
  *)
    echo "usage: install_test.sh prepare|versions|game|check|texts|cleanup" >&2
    exit 2
    ;;
esac
exit $fail
