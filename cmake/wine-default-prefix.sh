#!/usr/bin/env bash
# CTest's way into Wine: gives WINEPREFIX its one default, the build folder's own prefix (the
# one make test and the scripts use), unless the caller set one, then runs cmake/wine-run.sh.
#   wine-default-prefix.sh <default prefix> <wine-run.sh> PROGRAM [ARGS...]
set -u
: "${WINEPREFIX:=$1}"
export WINEPREFIX
shift
exec bash "$@"
