#!/usr/bin/env bash
# Builds the fuzz targets natively with clang and runs each in turn: the match-file parser,
# then the mend of a match file (the folder check's --repair).
#   scripts/fuzz.sh [seconds]     (FUZZ_JOBS parallel jobs, default 4; each runs that long)
# New inputs go to build-fuzz/corpus and build-fuzz/repair_corpus (the saved seed corpora
# fuzz/corpus and fuzz/repair_corpus are only read); crash inputs are left in build-fuzz as
# crash-*.
set -eu
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-4}"
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target match_parser_fuzz match_parser_replay repair_fuzz repair_replay
cd build-fuzz
rm -f fuzz-*.log crash-* leak-* timeout-* oom-*
found=0
# target, its new-input folder, its seed folders
for run in "match_parser_fuzz corpus ../fuzz/corpus" \
           "repair_fuzz repair_corpus ../fuzz/repair_corpus ../fuzz/corpus"; do
  set -- $run
  target=$1 out=$2
  shift 2
  mkdir -p "$out"
  rm -f fuzz-*.log
  ./"$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
    -dict=../fuzz/match.dict -max_len=4096 -print_final_stats=1 "$out" "$@" \
    >/dev/null 2>&1 || true
  executions=0
  for log in fuzz-*.log; do
    n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    executions=$((executions + ${n:-0}))
  done
  crashes=$(ls crash-* leak-* timeout-* oom-* 2>/dev/null | wc -l)
  echo "fuzz $target: $jobs jobs x ${seconds}s, $executions executions, corpus $(ls "$out" | wc -l) units, $((crashes - found)) findings"
  found=$crashes
done
if [ "$found" -gt 0 ]; then
  ls crash-* leak-* timeout-* oom-* 2>/dev/null
  exit 1
fi
