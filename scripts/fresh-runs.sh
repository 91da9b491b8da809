#!/usr/bin/env bash
# scripts/fresh-runs.sh [--wine10] [--kept-server] [RUNS] [AT_ONCE]: runs the tests of the
# built build folder RUNS times (default 20), each on a fresh Wine prefix under /tmp and in a virtual display of its
# own, with `ctest -j$JOBS` (default 2) and no retries, AT_ONCE runs at a time (default 2). With
# --wine10 the runs use Debian 13's Wine 10 from the root of `make test-wine10`
# (scripts/wine10-env.sh), without it the machine's own Wine. At the end it names every test that
# failed, in how many runs, each time with its cause (a program that passed and whose Wine
# process then died is said so) and the first lines of its output. With --kept-server each run
# starts one persistent wine server (`wineserver -p`) on its fresh prefix before its first test
# and stops it after the last, in place of the short-lived servers of cmake/wine-run.sh.
#
# Each display is one the X server found free itself (Xvfb -displayfd), so runs never race
# for a number, with each other or with anything else on the machine.
#
# Left out: the tests that write to one fixed place, which runs in parallel would share: the
# install tests (their prefix is a fixed folder of the build), the browser checks of the folder
# report (they write into <build>/report), the layer probes (they build in the build folder)
# and the reproducibility check (two whole clones and builds).
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--in-display" ]; then
  # --in-display COMMAND...: COMMAND with DISPLAY set to a new virtual display of its own.
  shift
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 300); do [ -s "$dfile" ] && break; sleep 0.1; done
  n=$(tr -dc 0-9 <"$dfile")
  rm -f "$dfile"
  if [ -z "$n" ]; then echo "fresh-runs: the X server did not start"; kill "$xpid"; exit 1; fi
  if [ -n "${X7R_KEPT_SERVER:-}" ]; then
    # One wine server for the whole run, started before the first test and kept until the end.
    DISPLAY=:$n bash "$here/../cmake/wine-run.sh" cmd /c exit >/dev/null 2>&1
    wineserver -p
  fi
  DISPLAY=:$n "$@"
  rc=$?
  if [ -n "${X7R_KEPT_SERVER:-}" ]; then wineserver -k; fi
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  exit $rc
fi

cd "$here/.."
wrap=()
impl="the machine's Wine ($(wine --version 2>/dev/null))"
if [ "${1:-}" = "--wine10" ]; then
  shift
  wrap=(bash "$here/wine10-env.sh")
  impl="Wine 10 ($(sed -n 2p "${X7R_WINE10_ROOT:-/var/cache/x7r_ghost/wine10}/.x7r-ready" 2>/dev/null))"
fi
if [ "${1:-}" = "--kept-server" ]; then
  shift
  export X7R_KEPT_SERVER=1
  impl="$impl with one wine server kept for each run"
fi
B=$(realpath "${BUILD:-build}")
runs=${1:-20}
at_once=${2:-2}
jobs=${JOBS:-2}
exclude='^(install|layers|release|report\.browser)\.'
if [ ! -f "$B/CTestTestfile.cmake" ]; then
  echo "fresh-runs: no tests in $B; run make build first" >&2
  exit 1
fi
# Names every test that failed, with the number of runs it failed in and, for each such run,
# the first lines of its output (under --output-on-failure they follow the test's result line).
summarize() {
  local out=$1 runs=$2 failed_runs=0 i
  for i in $(seq 1 "$runs"); do
    local log="$out/run-$i.log"
    echo "  run $i: $(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" || echo "no summary")"
    [ "$(cat "$out/run-$i.rc" 2>/dev/null || echo 1)" = 0 ] || failed_runs=$((failed_runs + 1))
  done
  echo "runs with a failure: $failed_runs"
  for i in $(seq 1 "$runs"); do
    awk '/The following tests FAILED:/ { f = 1; next } /^Errors while running CTest/ { f = 0 }
         f && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); sub(/ \([^)]*\)$/, ""); print }' \
      "$out/run-$i.log"
  done | sort | uniq -c | sort -rn | while read -r count name; do
    echo "failed in $count run(s): $name"
    for i in $(seq 1 "$runs"); do
      awk -v n="$name" -v run="$i" '
        function flush() {
          if (!show) return
          cause = died != "" ? "passed, then its Wine process died" died : result
          print "    run " run ": " cause
          for (k = 1; k <= lines; k++) print "      " kept[k]
          show = 0
        }
        show && (/^ *Start +[0-9]+: / || /Test +#[0-9]+: / || /tests passed/) { flush() }
        !show && !done && /Test +#[0-9]+: / && index($0, " " n " ") && !/ Passed / {
          show = 1; done = 1; lines = 0; died = ""
          result = $0; sub(/^.*\*\*\*/, "", result); next }
        show && /^wine-run: the program passed, then its Wine process died/ {
          died = $0; sub(/^.*died/, "", died) }
        show && lines < 15 { kept[++lines] = $0 }
        END { flush() }' "$out/run-$i.log"
    done
  done
  [ "$failed_runs" = 0 ]
}

if [ "${1:-}" = "--summarize" ]; then
  # --summarize DIR RUNS: the summary of runs already made, from their logs in DIR.
  summarize "$2" "$3"
  exit
fi

out=$(mktemp -d /tmp/x7r_fresh_runs.XXXXXX)

one_run() {
  local i=$1
  local prefix="$out/prefix-$i"
  # Each run its own display number, so that runs starting together never race for one.
  (cd "$B" && WINEPREFIX="$prefix" "${wrap[@]}" bash "$here/fresh-runs.sh" --in-display \
    ctest -j"$jobs" -E "$exclude" --output-on-failure >"$out/run-$i.log" 2>&1)
  echo $? >"$out/run-$i.rc"
  (WINEPREFIX="$prefix" "${wrap[@]}" wineserver -k >/dev/null 2>&1) || true
  rm -rf "$prefix" "$prefix.lock"
}

started=$(date +%s)
for i in $(seq 1 "$runs"); do
  one_run "$i" &
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do sleep 1; done
done
wait

echo "fresh-prefix runs under $impl: $runs, $at_once at a time, ctest -j$jobs, no retries" \
  "($(($(date +%s) - started)) s)"
summarize "$out" "$runs"
rc=$?
echo "logs: $out"
exit $rc
