#!/usr/bin/env bash
# make dist: the release zip for Windows users, and its checksum.
#
# Builds the module and the folder check for release in a build folder of their own
# (DIST_BUILD, default build-dist; no tests), packs dist/x7r_ghost-<version>-win32.zip, puts
# the two files' debug information beside it (*.debug, not in the zip) and writes
# dist/SHA256SUMS. The time in the zip is the last commit's, so the same commit always
# gives the same bytes.
set -eu
cd "$(dirname "$0")/.."
B=${DIST_BUILD:-build-dist}
JOBS=${JOBS:-$(nproc)}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "dist: not a git checkout; set SOURCE_DATE_EPOCH to the release time" >&2
    exit 2
  fi
fi
export SOURCE_DATE_EPOCH

cmake -S . -B "$B" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DX7R_SEPARATE_DEBUG=ON >/dev/null
if ! ninja -C "$B" -t targets all | grep -q '^x7r_package:'; then
  echo "dist: the build has no folder check program (target x7r_ghost_check), so no package" >&2
  exit 1
fi
cmake --build "$B" --target x7r_package -j "$JOBS"

zip=$(ls "$B"/package/x7r_ghost-*-win32.zip)
rm -rf dist
mkdir -p dist
cp "$zip" "$B"/package/bin/*.debug dist/
(cd dist && sha256sum -- *.zip *.debug >SHA256SUMS)
echo "dist: wrote dist/$(basename "$zip") ($(stat -c %s "$zip") bytes)"
cat dist/SHA256SUMS
