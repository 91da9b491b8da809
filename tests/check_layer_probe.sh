#!/bin/bash
# Builds one layer probe (a file with a single include, compiled as part of a library's
# users) and checks the outcome the layering expects.
#   check_layer_probe.sh <cmake> <build dir> <probe target> <header> builds|fails
# "fails" passes only when the compiler stopped because it could not find that header, so a
# probe broken for any other reason does not count as the layering holding.
set -u
cmake=$1 build=$2 target=$3 header=$4 expect=$5
out=$("$cmake" --build "$build" --target "$target" 2>&1)
rc=$?
case $expect in
  builds)
    if [ $rc -ne 0 ]; then
      echo "$out"
      echo "FAIL: $target should build: $header is one of the headers it may use"
      exit 1
    fi ;;
  fails)
    if [ $rc -eq 0 ]; then
      echo "FAIL: $target built, but $header lies outside the layers it may use"
      exit 1
    fi
    if ! grep -q "$header: No such file or directory" <<<"$out"; then
      echo "$out"
      echo "FAIL: $target failed, but not for want of $header"
      exit 1
    fi ;;
  *) echo "usage: $0 <cmake> <build dir> <probe target> <header> builds|fails" >&2; exit 2 ;;
esac
echo "$target: $header $expect, as the layering says"
