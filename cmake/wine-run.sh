#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest. The program's output goes to a temporary file
# that is printed after it ends: Wine's helper processes inherit the output pipe, and CTest
# would otherwise wait for the wine server to exit after every test.
set -u
: "${WINEPREFIX:=$HOME/.wine-x7r}"
export WINEPREFIX WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="

prepare_prefix() {
  if [ ! -f "$WINEPREFIX/.x7r-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # Without a window manager, every closing window waits for one: let Wine manage nothing.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # Debian's wine does not find its own fonts; without them caption buttons show as letters.
    # X7R_WINE_FONTS names them for a Wine other than the machine's (scripts/wine10-env.sh).
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n "${X7R_WINE_FONTS:-/usr/share/wine/fonts}"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" \
      2>/dev/null || true
    wineserver -w
    touch "$WINEPREFIX/.x7r-ready"
  fi
}

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  prepare_prefix
) 9>"$WINEPREFIX.lock"

wineserver -p30 >/dev/null 2>&1 || true
out=$(mktemp)
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
# A program that printed GoogleTest's pass line, and no failure, and whose Linux-side Wine
# process then died of a signal: said in a line of its own, the one failure that
# scripts/test-retries.sh runs again.
if [ "$rc" -gt 128 ] && grep -q '^\[  PASSED  \] ' "$out" && ! grep -q '^\[  FAILED  \] ' "$out"; then
  echo "wine-run: the program passed, then its Wine process died (signal $((rc - 128)))"
fi
rm -f "$out"
exit $rc
