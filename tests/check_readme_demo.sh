#!/usr/bin/env bash
# check_readme_demo.sh README: the README's example transcript is what the command it shows
# prints. The block after `$ make demo ARGS="..."` and its "..." line must stand in the
# output of scripts/demo.sh with those arguments, byte for byte, as one piece.
#
# Which record numbers a file's legs get, and so which leg a seeded draw replays, is the order
# in which the platform lists the folder (on Windows, the file system's). The example was made
# where the sample files list in name order. The platform's own listing is asked first (the
# folder check's --list, on the demo's folder): every "record N ... from FILE" of the example
# must agree with it; where the platform lists the files in another order, the example's legs
# cannot repeat, and only its lines before the first leg are compared.
set -u
readme=$1
root=$(cd "$(dirname "$0")/.." && pwd)
# The demo runs in a virtual display of its own (scripts/demo.sh), so it gets a Wine prefix of its
# own too: a prefix's desktop process stays with the display that started it, and the other
# tests' programs in the build's prefix, on the run's display, lost their windows when a demo's
# display closed under them (BadWindow on the desktop's window, seen under Wine 10).
export WINEPREFIX="${WINEPREFIX:-$BUILD/wine}-readme-demo"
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
# The platform's listing: won legs and file name, file by file, in the order it reads them.
listing=$(cd "$work/demo" && bash "$root/cmake/wine-run.sh" ./x7r_ghost_check.exe --list matches |
  tr -d '\r')
if [ -z "$listing" ]; then
  echo "FAULT: x7r_ghost_check.exe --list gave no listing of the demo's folder"
  exit 1
fi
file_of_record() {
  awk -F'\t' -v n="$1" '{ if (n < first + $1) { print $2; exit } first += $1 }' <<<"$listing"
}
names=$(cut -f2 <<<"$listing")
if [ "$names" = "$(LC_ALL=C sort <<<"$names")" ]; then name_order=1; else name_order=0; fi
claims=$(sed -n 's/^  The ghost replays record \([0-9]*\): .*, from \(.*\)$/\1 \2/p' "$work/example.txt")
if [ -z "$claims" ]; then
  echo "FAULT: the example names no replayed record and its file"
  exit 1
fi
while read -r record file; do
  listed=$(file_of_record "$record")
  if [ "$listed" != "$file" ]; then
    if [ "$name_order" = 1 ]; then
      echo "FAULT: the example says record $record is from $file; the platform's listing puts it in ${listed:-no file}"
      exit 1
    fi
    echo "the platform lists the files in another order than name order: record $record is from $listed here"
  fi
done <<<"$claims"
if [ "$name_order" = 0 ]; then
  sed '/^Leg 1: /,$d' "$work/example.txt" >"$work/heading.txt"
  if python3 -c 'import sys; sys.exit(0 if open(sys.argv[1],"rb").read() in open(sys.argv[2],"rb").read() else 1)' \
       "$work/heading.txt" "$work/out.txt"; then
    echo "the README's example up to its first leg is reproduced; its legs follow name order, which this platform does not list in"
    exit 0
  fi
  echo "FAULT: the README's example up to its first leg differs from what make demo ARGS=\"$args\" prints:"
  diff "$work/heading.txt" "$work/out.txt"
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
