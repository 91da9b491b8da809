#!/usr/bin/env bash
# Static checks of the code that ships and the tools around it (plugin/ host/ records/ config/
# ghost/ tools/):
#   1. mingw GCC builds the module and the tools' programs with the strict warning set as
#      errors,
#   2. clang (--target=i686-w64-mingw32) builds them the same way,
#   3. clang-tidy (.clang-tidy) over the clang build's compile commands,
#   4. cppcheck (.cppcheck-suppressions).
# Every step runs even after one fails; the exit status is 1 if any step found anything.
set -uo pipefail

usage() {
  cat <<'USAGE'
Usage: scripts/lint.sh [--help] [--version]

Builds the plug-in module and the tools' programs (the folder check, hostsim) with mingw GCC
and with clang under the strict warning set, then runs clang-tidy and cppcheck over their
sources (plugin/ host/ records/ config/ ghost/ tools/). Build folders: build-lint (GCC) and
build-clang (clang), or $LINT_GCC_BUILD and $LINT_CLANG_BUILD.

Exit status: 0 when every check is clean, 1 when any check reports a finding, 2 on bad use.
USAGE
}

case "${1:-}" in
  "") ;;
  -h|--help) usage; exit 0 ;;
  --version) echo "lint.sh 1.0"; exit 0 ;;
  *) echo "lint.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
gcc_build="${LINT_GCC_BUILD:-build-lint}"
clang_build="${LINT_CLANG_BUILD:-build-clang}"
jobs="${JOBS:-$(nproc)}"
folders=(plugin host records config ghost tools)
# The programs built from those folders: the module, the folder check, hostsim (with the UI
# driver) and the screenshot helper.
targets=(x7r_ghost x7r_ghost_check hostsim dialog_shot)

first_of() {
  local p
  for p in "$@"; do
    if command -v "$p" >/dev/null 2>&1; then echo "$p"; return 0; fi
  done
  return 1
}
tidy="$(first_of clang-tidy-14 clang-tidy)" || { echo "lint.sh: clang-tidy not found (make deps)" >&2; exit 2; }
command -v cppcheck >/dev/null 2>&1 || { echo "lint.sh: cppcheck not found (make deps)" >&2; exit 2; }

failed=()
step() { printf '\n== %s\n' "$1"; }

# Configures (once) and builds the programs; the project include puts the strict warning set on
# every library and program made only of the linted folders.
build_module() {
  local dir="$1" toolchain="$2"
  if [ ! -f "$dir/build.ninja" ]; then
    mkdir -p "$dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain" \
      -DCMAKE_PROJECT_INCLUDE="$root/cmake/lint-strict.cmake" \
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=OFF >"$dir/lint-configure.log" 2>&1 \
      || { cat "$dir/lint-configure.log"; rm -rf "$dir"; return 1; }
  fi
  cmake --build "$dir" --target "${targets[@]}" -j "$jobs" -- -k 0 2>&1 \
    | grep -v -E '^\[[0-9]+/[0-9]+\] |^ninja: (build stopped|no work to do)|^/usr/bin/\S+ '
  return "${PIPESTATUS[0]}"
}

step "mingw GCC, strict warnings as errors"
build_module "$gcc_build" mingw-i686.cmake || failed+=("gcc")

step "clang i686-w64-mingw32, strict warnings as errors"
build_module "$clang_build" clang-i686.cmake || failed+=("clang")

step "clang-tidy"
if [ -f "$clang_build/compile_commands.json" ]; then
  pattern="\"file\": \"$root/($(IFS='|'; echo "${folders[*]}"))/[^\"]*\\.cpp\""
  mapfile -t sources < <(grep -o -E "$pattern" "$clang_build/compile_commands.json" \
                           | sed -E 's/^"file": "(.*)"$/\1/' | sort -u)
  if [ "${#sources[@]}" -eq 0 ]; then
    echo "lint.sh: no linted sources in $clang_build/compile_commands.json" >&2
    failed+=("clang-tidy")
  else
    # Compiler warnings are the builds' business; clang-tidy reports its own checks only.
    tidy_log="$clang_build/clang-tidy.log"
    tidy_status=0
    printf '%s\n' "${sources[@]}" \
      | xargs -P "$jobs" -n 1 "$tidy" -p "$clang_build" --quiet --extra-arg=-Wno-everything \
          --header-filter="^$root/($(IFS='|'; echo "${folders[*]}"))/" >"$tidy_log" 2>&1 \
      || tidy_status=$?
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' \
      "$tidy_log"
    [ "$tidy_status" -eq 0 ] || failed+=("clang-tidy")
  fi
else
  echo "lint.sh: $clang_build/compile_commands.json missing (clang configure failed)" >&2
  failed+=("clang-tidy")
fi

step "cppcheck"
mkdir -p "$clang_build/cppcheck"
cppcheck --std=c++17 --language=c++ --platform=win32A --library=windows \
  --enable=warning,performance,portability,style,information \
  --inline-suppr --suppressions-list=.cppcheck-suppressions \
  --cppcheck-build-dir="$clang_build/cppcheck" -j "$jobs" --quiet --error-exitcode=1 \
  -I . -D_WIN32 -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -DNDEBUG \
  --template='{file}:{line}:{column}: {severity}: {message} [{id}]' \
  "${folders[@]}" || failed+=("cppcheck")

echo
if [ "${#failed[@]}" -ne 0 ]; then
  echo "lint: findings from: ${failed[*]}"
  exit 1
fi
echo "lint: clean"
