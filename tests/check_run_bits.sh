#!/usr/bin/env bash
# Every script of scripts/ that starts with a #! line can be run as the README writes it
# (scripts/check.sh ...): it has its run bit.
set -u
dir=$1
fail=0
for f in "$dir"/*; do
  [ -f "$f" ] || continue
  [ "$(head -c 2 "$f")" = '#!' ] || continue
  if [ ! -x "$f" ]; then
    echo "no run bit: ${f#"$dir"/}"
    fail=1
  fi
done
exit $fail
