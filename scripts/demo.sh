#!/usr/bin/env bash
# make demo [ARGS="..."]: a whole game against the ghost in the simulated host.
#
# Copies the sample match files and the built module into <build>/demo, runs `hostsim demo`
# under Wine in a virtual display, saves a screenshot of the open setup dialog to
# <build>/demo-dialog.png, and prints the game's transcript. The arguments go to hostsim demo:
#   --folder DIR  --player NAME  --start N  --random  --hidden  --first  --legs N  --mode N
#   --seed N (the whole game repeats, the ghost's draws included)  --skill PERCENT  --alternate
#   --interactive  on a real display: you fill in the dialog and type your scores
#   --type-scores  the dialog is filled in for you; you type your scores at the terminal
set -eu

# What Wine and the X server write for themselves (the desktop process that outlives hostsim
# loses its display when the virtual one closes) is no part of what the user reads: these
# lines are taken out of standard error; everything else on it is hostsim's own.
wine_noise='^(X connection to .* broken|XIO: |Xlib: |wine: |[0-9a-f]{4}:(err|fixme|warn|trace):)'
without_wine_noise() { grep -avE --line-buffered "$wine_noise" >&2 || true; }

# Runs inside the virtual display: hostsim in the background, its transcript streamed to the
# terminal leg by leg, the screenshot when it signals.
in_display() {
  rm -f "$DEMO/dialog-open.signal" "$DEMO/dialog-shot.done" "$DEMO/rc" "$DEMO/transcript.txt" \
    "$DEMO/errors.txt"
  # Let the wrapper make the Wine prefix ready, then run hostsim with its output in files (a
  # pipe would be held open by Wine's helper processes); its standard error is shown at the end.
  (cd "$DEMO" && bash "$ROOT/cmake/wine-run.sh" ./hostsim.exe --version >/dev/null 2>&1 || true)
  : >"$DEMO/transcript.txt"
  (
    cd "$DEMO"
    set +e
    WINEDEBUG=-all wine ./hostsim.exe demo --module x7r_ghost.x7r --screenshot-pause \
      "$@" >"$DEMO/transcript.txt" 2>"$DEMO/errors.txt" </dev/null
    echo $? >"$DEMO/rc"
  ) &
  local pid=$!
  trap 'kill "$pid" 2>/dev/null; pkill -P "$pid" 2>/dev/null; exit 130' INT TERM
  tail -n +1 -f --pid="$pid" "$DEMO/transcript.txt" &
  local tail_pid=$!
  # hostsim signals when the dialog stands filled in, and waits for the screenshot.
  local i
  for i in $(seq 1 1200); do
    [ -f "$DEMO/dialog-open.signal" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -f "$DEMO/dialog-open.signal" ]; then
    # The host window stands at 100,100 (640 x 480) with the dialog centred on it.
    import -window root -crop 640x480+100+100 +repage "$SHOT" || true
  fi
  touch "$DEMO/dialog-shot.done"
  wait "$pid" || true
  wait "$tail_pid" 2>/dev/null || true
}

if [ "${1:-}" = "--in-display" ]; then
  shift
  in_display "$@"
  exit 0
fi

cd "$(dirname "$0")/.."
ROOT=$PWD

# The build folder: BUILD when given, else the one the Makefile's WINEPREFIX lies in.
if [ -n "${BUILD:-}" ]; then
  B=$BUILD
elif [ -n "${WINEPREFIX:-}" ] && [ -f "$(dirname "$WINEPREFIX")/build.ninja" ]; then
  B=$(dirname "$WINEPREFIX")
else
  B=build
fi
# DEMO_BUILD=1 (make demo): configure and build first, quietly, so that what the user reads is
# the demo's own text alone.
if [ "${DEMO_BUILD:-}" = 1 ]; then
  if [ ! -f "$B/build.ninja" ]; then
    cmake -S . -B "$B" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >&2
  fi
  # The build's lines are shown only when it fails.
  if ! built=$(cmake --build "$B" -j "${JOBS:-2}" 2>&1); then
    echo "$built" >&2
    exit 1
  fi
fi
B=$(realpath "$B")
export WINEPREFIX=${WINEPREFIX:-$B/wine}
# DEMO_DIR and DEMO_SHOT put the demo's folder and screenshot elsewhere (the README test does).
DEMO=${DEMO_DIR:-$B/demo}
SHOT=${DEMO_SHOT:-$B/demo-dialog.png}

for f in "$B/x7r_ghost.x7r" "$B/tools/hostsim.exe" "$B/tools/x7r_ghost_check.exe"; do
  if [ ! -f "$f" ]; then
    echo "demo: $f is missing; run make build first" >&2
    exit 1
  fi
done

# A Linux folder becomes its path on Wine's drive Z:, which maps the whole file system.
args=()
interactive=0
typed=0
while [ $# -gt 0 ]; do
  case "$1" in
    --folder)
      if [ $# -lt 2 ]; then
        echo "demo: --folder needs a folder" >&2
        exit 2
      fi
      if [ ! -d "$2" ]; then
        echo "demo: the match folder $2 does not exist" >&2
        exit 2
      fi
      f=$(realpath "$2")
      args+=(--folder "Z:${f//\//\\}")
      shift 2
      ;;
    --interactive)
      interactive=1
      args+=("$1")
      shift
      ;;
    --type-scores)
      typed=1
      args+=("$1")
      shift
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done

rm -rf "$DEMO"
mkdir -p "$DEMO/matches"
cp samples/*.csv "$DEMO/matches/"
# The folder check beside hostsim.exe tells the transcript which file each replayed leg came from.
cp "$B/x7r_ghost.x7r" "$B/tools/hostsim.exe" "$B/tools/x7r_ghost_check.exe" "$DEMO/"
rm -f "$SHOT"

if [ "$interactive" = 1 ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "demo: --interactive needs a display (DISPLAY is not set)" >&2
    exit 1
  fi
  # Let the wrapper make the Wine prefix ready, then run with the terminal attached.
  (cd "$DEMO" && bash "$ROOT/cmake/wine-run.sh" ./hostsim.exe >/dev/null 2>&1 || true)
  cd "$DEMO"
  WINEDEBUG=-all exec wine ./hostsim.exe demo --module x7r_ghost.x7r "${args[@]}" \
    2> >(without_wine_noise)
fi
if [ "$typed" = 1 ]; then
  # hostsim fills in the dialog in a virtual display; you type your scores here. The prefix is
  # made ready inside the same display, since Wine's desktop stays with the first display.
  export DEMO ROOT
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    cd "$DEMO"
    bash "$ROOT/cmake/wine-run.sh" ./hostsim.exe >/dev/null 2>&1
    WINEDEBUG=-all exec wine ./hostsim.exe demo --module x7r_ghost.x7r "$@"' typed "${args[@]}" \
    2> >(without_wine_noise)
fi

export DEMO ROOT SHOT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$ROOT/scripts/demo.sh" --in-display "${args[@]}" \
  2> >(without_wine_noise)
if [ -f "$DEMO/errors.txt" ]; then without_wine_noise <"$DEMO/errors.txt"; fi

rc=$(cat "$DEMO/rc" 2>/dev/null || echo 1)
# After an error in the arguments nothing was set up: no settings heading, no screenshot line.
[ "$rc" = 2 ] && exit 2
# The settings are shown only after a game that Game On started.
if [ "$rc" = 0 ] && [ -f "$DEMO/x7r_ghost.ini" ]; then
  echo
  echo "Settings file written beside the module ($DEMO/x7r_ghost.ini):"
  sed 's/^/  /' "$DEMO/x7r_ghost.ini" | tr -d '\r'
fi
if [ -f "$SHOT" ]; then
  echo "Screenshot of the setup dialog: $SHOT"
else
  echo "No screenshot of the setup dialog was taken."
fi
exit "$rc"
