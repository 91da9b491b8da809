#!/usr/bin/env bash
# Native (Linux, clang) checks of the pure code: the saved fuzz corpus replays under the address
# and undefined-behaviour sanitizers, and the pure files compile without any platform header.
set -eu
if [ ! -f fuzz/CMakeLists.txt ]; then exit 0; fi
cmake -S fuzz -B build-native -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-native
cd build-native && ctest --output-on-failure
