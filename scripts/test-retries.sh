#!/usr/bin/env bash
# Prints every test of the last CTest run that failed at least once before it passed, so that a
# retry never hides a flaky test. Reads <build>/Testing/Temporary/LastTest.log, where CTest logs
# every attempt of a test run with --repeat.
set -eu
log="${1:-build}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  / Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name) }
  /^Test Failed\.$/ { failed[name]++ }
  /^Test Passed\.$/ { if (name in failed) passed[name] = 1 }
  END {
    n = 0
    for (t in passed) { if (n++ == 0) print "Tests that passed only on a retry:"; printf "  %s (failed %d time%s first)\n", t, failed[t], failed[t] == 1 ? "" : "s" }
    if (n == 0) print "No test needed a retry."
  }' "$log"
