#!/usr/bin/env bash
# The folder check under Wine, without Wine's own messages:
#   scripts/check.sh [--list] [--html FILE] [--json FILE] FOLDER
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

args=()
for arg in "$@"; do
  [ -n "$arg" ] || continue
  # A Linux path (anything but an option or a Windows path such as C:\x or \\server\x).
  if [ "${arg#-}" = "$arg" ] && ! [[ "$arg" =~ ^[A-Za-z]:[\\/]|^\\\\ ]]; then
    arg=$(winepath -w "$(realpath -m -- "$arg")" 2>/dev/null) || exit 2
  fi
  args+=("$arg")
done

if [ -t 1 ]; then
  wine "$exe" "${args[@]}"
  exit $?
fi
# Wine's helper processes keep an output pipe open after the program ends; the output goes
# through files so that a pipe's reader sees its end at once.
out=$(mktemp) err=$(mktemp)
wine "$exe" "${args[@]}" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $rc
