#!/usr/bin/env bash
# scripts/test-retries.sh [CTEST ARGUMENTS...]: runs CTest in the current build folder with the
# given arguments and --output-on-failure, and retries one failure only: a test whose program
# printed GoogleTest's pass line, with no failure, and whose Linux-side Wine process then died
# of a signal (cmake/wine-run.sh says so in a line of its own, after the program's output).
# Such a test runs again, up to two more times; every other failure stands as it is, never
# retried. At the end every retried test is named, with how its tries went.
#
# Exit status: 0 when every test passed, a retried one on a later try included; 1 otherwise.
set -u
log=Testing/Temporary/LastTest.log
failed_log=Testing/Temporary/LastTestsFailed.log
signature='^wine-run: the program passed, then its Wine process died'

# The tests that failed in the last CTest run (CTest lists them in LastTestsFailed.log), one a
# line, as "retry NAME" when the test's output in LastTest.log holds the signature above and as
# "fail NAME" for any other failure.
classify() {
  [ -f "$failed_log" ] || return 0
  awk -v sig="$signature" '
    FNR == NR { sub(/^[0-9]+:/, ""); failed[$0] = 1; next }
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name) }
    $0 ~ sig && (name in failed) { died[name] = 1 }
    END { for (t in failed) print ((t in died) ? "retry " : "fail ") t }
  ' "$failed_log" "$log"
}

# A CTest regular expression that matches exactly the names given.
exact() {
  local n alt=""
  for n in "$@"; do
    n=$(printf '%s' "$n" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
    alt="${alt:+$alt|}$n"
  done
  printf '^(%s)$' "$alt"
}

rm -f "$failed_log"
ctest "$@" --output-on-failure
rc=$?
failed=$(classify)
again=$(echo "$failed" | sed -n 's/^retry //p')
real=$(echo "$failed" | sed -n 's/^fail //p')
if [ "$rc" != 0 ] && [ -z "$failed" ]; then
  # CTest failed without a failed test in its log (a configuration error, say): no retry.
  exit 1
fi

declare -A tries=()
declare -A outcome=()
while IFS= read -r t; do
  [ -n "$t" ] && { tries[$t]=1; outcome[$t]="died past its pass"; }
done <<<"$again"
for try in 2 3; do
  [ -n "$again" ] || break
  mapfile -t names <<<"$again"
  echo "test-retries: try $try of ${#names[@]} test(s) that passed, then whose Wine process died"
  rm -f "$failed_log"
  ctest "$@" -R "$(exact "${names[@]}")" --output-on-failure
  failed=$(classify)
  for t in "${names[@]}"; do
    tries[$t]=$try
    if echo "$failed" | grep -qxF "retry $t"; then
      outcome[$t]="died past its pass again"
    elif echo "$failed" | grep -qxF "fail $t"; then
      outcome[$t]="failed on try $try"
      real="${real:+$real$'\n'}$t"
    else
      outcome[$t]="passed on try $try"
    fi
  done
  # The signature again, among the tests of this try (a fixture's setup may have run too).
  again=$(echo "$failed" | sed -n 's/^retry //p' |
    grep -xF -f <(printf '%s\n' "${names[@]}") || true)
done
for t in $again; do real="${real:+$real$'\n'}$t"; done

if [ "${#tries[@]}" = 0 ]; then
  echo "No test was retried."
else
  echo "Tests retried because they passed and then their Wine process died:"
  for t in "${!tries[@]}"; do
    echo "  $t: ${tries[$t]} tries, ${outcome[$t]}"
  done | sort
fi
if [ -n "$real" ]; then
  echo "Failed, not retried or failed on a retry:"
  echo "$real" | sort -u | sed 's/^/  /'
  exit 1
fi
exit 0
