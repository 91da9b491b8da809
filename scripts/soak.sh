#!/usr/bin/env bash
# make soak [CYCLES=N]: setup-game-release cycles in one hostsim process under Wine in a
# virtual display, with what the process holds (heap bytes and blocks, kernel handles, USER
# and GDI objects) measured after every release. Exit code 0 when every figure came back to
# its baseline and nothing grew over the run.
set -eu
cd "$(dirname "$0")/.."
ROOT=$PWD
B=$(realpath "${BUILD:-build}")
export WINEPREFIX=${WINEPREFIX:-$B/wine}
cycles=${1:-1000}
if [ ! -f "$B/tools/hostsim.exe" ]; then
  echo "soak: $B/tools/hostsim.exe is missing; run make build first" >&2
  exit 1
fi
cd "$B/tools"
exec bash "$ROOT/scripts/in-display.sh" \
  bash "$ROOT/cmake/wine-run.sh" ./hostsim.exe soak --cycles "$cycles"
