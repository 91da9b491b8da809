#!/usr/bin/env bash
# The folder check under Wine, without Wine's own messages:
#   scripts/check.sh [--list] [--html FILE] [--json FILE] [--lang en|ja] FOLDER
#   (make check DIR=FOLDER [ARGS="--list --html FILE --json FILE"])
# FOLDER and FILE may be Linux paths (they are turned into Wine's Z:\... form; a relative one
# is taken from the current folder) or Windows paths. The exit code is the check's: 0 won legs
# found, 1 none, 2 a usage error, a folder that can't be checked or a report not written.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
exe="$build/tools/x7r_ghost_check.exe"
if [ ! -f "$exe" ]; then
  echo "check.sh: $exe is not built (make build)" >&2
  exit 2
fi
export WINEPREFIX="${WINEPREFIX:-$build/wine}" WINEDEBUG=-all WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
# The first use of a prefix sets it up, as the tests do; quietly.
bash "$root/cmake/wine-run.sh" cmd /c exit >/dev/null 2>&1

# A folder must be given (any argument that is not an option or an option's file), unless the
# usage or the version is asked for.
have_folder=0 asks=0 after_file_option=0
for arg in "$@"; do
  [ -n "$arg" ] || continue
  if [ $after_file_option = 1 ]; then after_file_option=0; continue; fi
  case "$arg" in
    --html|--json|--lang) after_file_option=1 ;;
    --help|-h|/?|--version) asks=1 ;;
    -*) ;;
    *) have_folder=1 ;;
  esac
done
if [ $have_folder = 0 ] && [ $asks = 0 ]; then
  cat >&2 <<'USAGE'
check.sh: give the folder of match files to check, for example
  make check DIR=~/darts/matches
  make check DIR=~/darts/matches ARGS=--list
  scripts/check.sh [--list] [--html FILE] [--json FILE] [--lang en|ja] ~/darts/matches
USAGE
  exit 2
fi

args=()
previous=
for arg in "$@"; do
  [ -n "$arg" ] || continue
  if [ "$previous" = --lang ]; then
    args+=("$arg")
    previous=$arg
    continue
  fi
  previous=$arg
  # A Linux path (anything but an option or a Windows path such as C:\x or \\server\x).
  if [ "${arg#-}" = "$arg" ] && [ "$arg" != "/?" ] && ! [[ "$arg" =~ ^[A-Za-z]:[\\/]|^\\\\ ]]; then
    arg=$(winepath -w "$(realpath -m -- "$arg")" 2>/dev/null) || exit 2
  fi
  args+=("$arg")
done

if [ -t 1 ]; then
  wine "$exe" "${args[@]}"
  exit $?
fi
# The program writes its text in Windows' ANSI code page, which Wine takes from the locale's
# language; a UTF-8 terminal or pipe gets it converted, so that names read right.
ansi_code_page() {
  case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
    ja_*) echo CP932 ;;
    zh_CN*|zh_SG*) echo CP936 ;;
    ko_*) echo CP949 ;;
    zh_TW*|zh_HK*) echo CP950 ;;
    *) echo CP1252 ;;
  esac
}
# Bytes that are no character of the code page (a name cut inside a character) are left out.
convert() {
  if [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && command -v iconv >/dev/null; then
    iconv -c -f "$(ansi_code_page)" -t UTF-8 "$1" 2>/dev/null
    return 0
  fi
  cat "$1"
}
# Wine's helper processes keep an output pipe open after the program ends; the output goes
# through files so that a pipe's reader sees its end at once.
out=$(mktemp) err=$(mktemp)
wine "$exe" "${args[@]}" >"$out" 2>"$err" </dev/null
rc=$?
convert "$out"
convert "$err" >&2
rm -f "$out" "$err"
exit $rc
