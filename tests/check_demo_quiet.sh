#!/usr/bin/env bash
# check_demo_quiet.sh: make demo's way of running (scripts/demo.sh) shows the user hostsim's
# text alone: nothing on standard error after a game that ended well, and no line of Wine's or
# the X server's (a desktop process that outlives hostsim loses its display when the virtual
# one closes: "X connection to :N broken") on either output. Both ways of running are tried:
# the transcript streamed, and scores typed at the terminal.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
# The demo runs in a virtual display of its own (scripts/demo.sh), so it gets a Wine prefix of its
# own too: a prefix's desktop process stays with the display that started it, and the other
# tests' programs in the build's prefix, on the run's display, lost their windows when a demo's
# display closed under them (BadWindow on the desktop's window, seen under Wine 10).
export WINEPREFIX="${WINEPREFIX:-$BUILD/wine}-demo-quiet"
work=$(mktemp -d /tmp/x7r_demo_quiet.XXXXXX)
trap 'rm -rf "$work"' EXIT
noise='X connection|XIO|Xlib|^wine: |^[0-9a-f]{4}:(err|fixme|warn)'
failed=0
run() {
  local name=$1 input=$2
  shift 2
  printf '%s' "$input" | DEMO_DIR="$work/demo_$name" DEMO_SHOT="$work/$name.png" \
    bash "$root/scripts/demo.sh" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  if [ "$rc" != 0 ]; then
    echo "FAULT: demo $* exited with $rc"
    failed=1
  fi
  if ! grep -q '^Release event sent' "$work/$name.out"; then
    echo "FAULT: demo $* did not play its game:"
    cat "$work/$name.out"
    failed=1
  fi
  if [ -s "$work/$name.err" ]; then
    echo "FAULT: demo $* wrote to standard error:"
    cat "$work/$name.err"
    failed=1
  fi
  if grep -aE "$noise" "$work/$name.out"; then
    echo "FAULT: demo $* printed Wine's or the X server's lines (above)"
    failed=1
  fi
}
run streamed "" --legs 1 --seed 3
run typed $'60\nq\n' --type-scores --legs 1
[ "$failed" = 0 ] && echo "the demo shows hostsim's text alone, streamed and typed"
exit "$failed"
