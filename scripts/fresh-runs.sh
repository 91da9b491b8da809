#!/usr/bin/env bash
# scripts/fresh-runs.sh [RUNS] [AT_ONCE]: runs the tests of the built build folder RUNS times
# (default 20), each on a fresh Wine prefix under /tmp and in its own virtual display, with
# `ctest -j4` and no retries, AT_ONCE runs at a time (default 4). At the end it names every
# test that failed, in how many runs, with the first lines of its output from each.
#
# Left out: the tests that share one place among runs in parallel, the install tests (their
# prefix is a fixed folder of the build), the layer probes (they build in the build folder)
# and the reproducibility check (two whole clones and builds).
set -u
cd "$(dirname "$0")/.."
B=$(realpath "${BUILD:-build}")
runs=${1:-20}
at_once=${2:-4}
exclude='^(install|layers|release)\.'
if [ ! -f "$B/CTestTestfile.cmake" ]; then
  echo "fresh-runs: no tests in $B; run make build first" >&2
  exit 1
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
failed_runs=0
for i in $(seq 1 "$runs"); do
  passed=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$out/run-$i.log" || echo "no summary")
  echo "  run $i: $passed"
  [ "$(cat "$out/run-$i.rc" 2>/dev/null || echo 1)" = 0 ] || failed_runs=$((failed_runs + 1))
done
echo "runs with a failure: $failed_runs"
# "The following tests FAILED:" lists "  N - name (Failed)" per failed test.
sed -n '/The following tests FAILED:/,$p' "$out"/run-*.log | grep -E '^\s+[0-9]+ - ' |
  sed -E 's/^\s+[0-9]+ - //; s/ \(.*\)$//' | sort | uniq -c | sort -rn |
  while read -r count name; do
    echo "failed in $count run(s): $name"
    for log in "$out"/run-*.log; do
      # The test's own output follows its result line under --output-on-failure.
      awk -v n="$name" '
        index($0, " " n " ") && /\*\*\*|Failed|Timeout|Exception/ { show = 1; lines = 0; print "    " FILENAME ":"; next }
        show && (/^ *Start +[0-9]+:/ || /^ *[0-9]+\/[0-9]+ Test/) { show = 0 }
        show && lines < 12 { print "      " $0; ++lines }' "$log"
    done
  done
echo "logs: $out"
[ "$failed_runs" = 0 ]
