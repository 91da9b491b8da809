#!/usr/bin/env bash
# scripts/fresh-runs.sh [RUNS] [AT_ONCE]: runs the tests of the built build folder RUNS times
# (default 20), each on a fresh Wine prefix under /tmp and in its own virtual display, with
# `ctest -j4` and no retries, AT_ONCE runs at a time (default 4). At the end it names every
# test that failed, in how many runs, with the first lines of its output from each.
#
# Left out: the tests that write to one fixed place, which runs in parallel would share: the
# install tests (their prefix is a fixed folder of the build), the browser checks of the folder
# report (they write into <build>/report), the layer probes (they build in the build folder)
# and the reproducibility check (two whole clones and builds).
set -u
cd "$(dirname "$0")/.."
B=$(realpath "${BUILD:-build}")
runs=${1:-20}
at_once=${2:-4}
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
        !show && /Test +#[0-9]+: / && index($0, " " n " ") && !/ Passed / {
          show = 1; lines = 0; print "    run " run ": " $0; next }
        show && (/^ *Start +[0-9]+: / || /Test +#[0-9]+: / || /tests passed/) { show = 0 }
        show && lines < 15 { print "      " $0; ++lines }' "$out/run-$i.log"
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
  (cd "$B" && WINEPREFIX="$prefix" xvfb-run -n $((150 + i)) -s "-screen 0 1280x1024x24" \
    ctest -j4 -E "$exclude" --output-on-failure >"$out/run-$i.log" 2>&1)
  echo $? >"$out/run-$i.rc"
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix" "$prefix.lock"
}

started=$(date +%s)
for i in $(seq 1 "$runs"); do
  one_run "$i" &
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do sleep 1; done
done
wait

echo "fresh-prefix runs: $runs, $at_once at a time, no retries ($(($(date +%s) - started)) s)"
summarize "$out" "$runs"
rc=$?
echo "logs: $out"
exit $rc
