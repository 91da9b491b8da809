#!/usr/bin/env bash
# Builds the match-parser fuzz target natively with clang and runs it.
#   scripts/fuzz.sh [seconds]     (FUZZ_JOBS parallel jobs, default 4; each runs that long)
# New inputs go to build-fuzz/corpus (the saved seed corpus fuzz/corpus is only read); crash
# inputs are left in build-fuzz as crash-*.
set -eu
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-4}"
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target match_parser_fuzz match_parser_replay
mkdir -p build-fuzz/corpus
cd build-fuzz
rm -f fuzz-*.log
./match_parser_fuzz -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
  -dict=../fuzz/match.dict -max_len=4096 -print_final_stats=1 corpus ../fuzz/corpus \
  >/dev/null 2>&1 || true
executions=0
for log in fuzz-*.log; do
  n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  executions=$((executions + ${n:-0}))
done
crashes=$(ls crash-* leak-* timeout-* oom-* 2>/dev/null | wc -l)
echo "fuzz: $jobs jobs x ${seconds}s, $executions executions, corpus $(ls corpus | wc -l) units, $crashes findings"
if [ "$crashes" -gt 0 ]; then
  ls crash-* leak-* timeout-* oom-* 2>/dev/null
  exit 1
fi
