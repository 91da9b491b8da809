#!/bin/bash
# Every header a layer hands on, as its users compile against it (the copy in
# <build>/layers/<library>/), is byte for byte the header of the source tree: an edited header
# reaches its users at the next build, never a copy left from an earlier configure.
#   check_layer_headers.sh <source root> <build dir>
set -u
root=$1 build=$2
count=0 stale=0
while IFS= read -r -d '' copy; do
  rel=${copy#"$build/layers/"}
  rel=${rel#*/}
  count=$((count + 1))
  if ! cmp -s "$copy" "$root/$rel"; then
    echo "stale: $copy differs from $rel"
    stale=$((stale + 1))
  fi
done < <(find "$build/layers" -type f -print0 2>/dev/null)
if [ "$count" -eq 0 ]; then
  echo "FAIL: no layer headers under $build/layers"
  exit 1
fi
if [ "$stale" -ne 0 ]; then
  echo "FAIL: $stale of $count layer headers are not their source"
  exit 1
fi
echo "all $count layer headers are their source"
