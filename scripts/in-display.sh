#!/usr/bin/env bash
# Runs a command in a virtual X display (Xvfb on a free display number), the one screen every
# test run, bench, soak and demo of this tree uses:
#   scripts/in-display.sh COMMAND [ARGS...]
# The screenshots pick their own screen size (scripts/screenshots.sh).
set -eu
X7R_SCREEN="1280x1024x24"
if [ $# -eq 0 ] || [ "$1" = "--help" ]; then
  echo "Usage: scripts/in-display.sh COMMAND [ARGS...]  (runs COMMAND in Xvfb, screen $X7R_SCREEN)"
  [ $# -eq 0 ] && exit 2 || exit 0
fi
exec xvfb-run -a -s "-screen 0 $X7R_SCREEN" "$@"
