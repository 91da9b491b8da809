#!/usr/bin/env bash
# check_readme_demo.sh README: the README's example transcript is what the command it shows
# prints. The block after `$ make demo ARGS="..."` and its "..." line must stand in the
# output of scripts/demo.sh with those arguments, byte for byte, as one piece.
set -u
readme=$1
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/x7r_readme_demo.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The example: the arguments of its command line and the lines after "...".
args=$(sed -n 's/^\$ make demo ARGS="\(.*\)"$/\1/p' "$readme" | head -n 1)
if [ -z "$args" ]; then
  echo "FAULT: no \`\$ make demo ARGS=\"...\"\` example in $readme"
  exit 1
fi
awk 'f == 2 && /^```/ { exit } f == 2 { print } f == 1 && /^\.\.\.$/ { f = 2 } /^\$ make demo ARGS=/ { f = 1 }' \
  "$readme" >"$work/example.txt"
if [ ! -s "$work/example.txt" ]; then
  echo "FAULT: the example after \`make demo ARGS=\"$args\"\` is empty"
  exit 1
fi

# shellcheck disable=SC2086  # the README's arguments are words, as make passes them
DEMO_DIR="$work/demo" DEMO_SHOT="$work/shot.png" bash "$root/scripts/demo.sh" $args \
  >"$work/out.txt" 2>&1
rc=$?
if [ "$rc" != 0 ]; then
  echo "FAULT: make demo ARGS=\"$args\" exited with $rc:"
  cat "$work/out.txt"
  exit 1
fi
if python3 - "$work/example.txt" "$work/out.txt" <<'PY'
import sys
example = open(sys.argv[1], 'rb').read()
out = open(sys.argv[2], 'rb').read()
sys.exit(0 if example in out else 1)
PY
then
  echo "the README's example is reproduced by make demo ARGS=\"$args\""
else
  echo "FAULT: the README's example differs from what make demo ARGS=\"$args\" prints:"
  diff "$work/example.txt" "$work/out.txt"
  exit 1
fi
