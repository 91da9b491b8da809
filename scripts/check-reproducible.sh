#!/usr/bin/env bash
# Builds the release package twice from clean clones of the last commit, in two folders of
# different names and lengths, a few seconds apart, under different time zones and umasks,
# and compares the module, the folder check, the zip and the debug files byte for byte.
#
# Only committed work is compared: the clones take HEAD, not the working tree.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/x7r-repro.XXXXXX")
trap 'rm -rf "$work"' EXIT
JOBS=${JOBS:-4}

build_in() {  # folder time-zone umask
  local dir=$1
  git clone --quiet --no-checkout "$root" "$dir"
  git -C "$dir" checkout --quiet --detach "$commit"
  (
    cd "$dir"
    umask "$3"
    TZ=$2 make --no-print-directory dist JOBS="$JOBS" >"$dir.log" 2>&1
  ) || { cat "$dir.log"; echo "check-reproducible: make dist failed in $dir" >&2; exit 1; }
}

one=$work/a
two=$work/second-clone-with-a-longer-name
echo "commit $commit"
build_in "$one" UTC 022
sleep 3
build_in "$two" Asia/Tokyo 002

fail=0
files=$(cd "$one" && ls -d build-dist/package/bin/x7r_ghost.x7r build-dist/package/bin/x7r_ghost_check.exe \
  dist/*.zip dist/*.debug)
for a in $files; do
  if [ ! -f "$one/$a" ] || [ ! -f "$two/$a" ]; then
    echo "missing: $a"
    fail=1
    continue
  fi
  s1=$(sha256sum <"$one/$a" | cut -d' ' -f1)
  s2=$(sha256sum <"$two/$a" | cut -d' ' -f1)
  printf '%-48s %s\n' "$a" "$s1"
  if [ "$s1" != "$s2" ]; then
    printf '%-48s %s  DIFFERS\n' "" "$s2"
    cmp -l "$one/$a" "$two/$a" | head -20
    fail=1
  fi
done
if [ "$fail" = 0 ]; then
  echo "reproducible: both builds are byte-identical"
else
  echo "NOT reproducible"
fi
exit $fail
