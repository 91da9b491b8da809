#!/usr/bin/env bash
# scripts/wine10-env.sh COMMAND [ARG...]: runs COMMAND on this machine with Wine 10, from the
# Debian 13 root that scripts/wine10-root.sh makes, in place of the machine's own Wine.
#
# Only Wine runs in the root. COMMAND itself (CTest, the test scripts, Python, mingw's objdump,
# Chromium) runs on this machine, in a mount namespace of its own, with `wine`, `wineserver`,
# `wineboot` and `winepath` on its PATH standing for the root's: each enters the root with
# chroot in the caller's folder, with the caller's environment. For the same paths to mean the
# same files on both sides, the namespace binds into the root, at their own paths: /tmp (the
# X server's sockets and the display's authority file of xvfb-run, the tests' temporary
# folders), the repository, and the current folder and WINEPREFIX's folder where they lie
# outside both. The mounts end with the namespace, so nothing stays mounted under the root.
#
# The root's own compiled locales (ja_JP, de_DE, en_US; UTF-8) stand for those a test compiled
# with this machine's localedef into LOCPATH: Wine runs with the root's C library, which reads only
# its own. Wine's fonts for a new prefix come from the root (X7R_WINE_FONTS, read by
# cmake/wine-run.sh).
#
# Environment: X7R_WINE10_ROOT (default /var/cache/x7r_ghost/wine10). Needs root.
set -euo pipefail

ROOT=${X7R_WINE10_ROOT:-/var/cache/x7r_ghost/wine10}
top=$(cd "$(dirname "$0")/.." && pwd)

if [ ! -f "$ROOT/.x7r-ready" ]; then
  echo "wine10-env: no Wine 10 root at $ROOT; run scripts/wine10-root.sh first" >&2
  exit 1
fi
if [ "$(id -u)" != 0 ]; then
  exec sudo -E bash "$0" "$@"
fi
if [ "${X7R_WINE10_NAMESPACE:-}" != "$ROOT" ]; then
  export X7R_WINE10_NAMESPACE=$ROOT
  exec unshare --mount --propagation private bash "$0" "$@"
fi

bound=()
# Binds the host folder $1 at the same path in the root, unless a bound folder holds it.
bind_same() {
  local dir b
  dir=$(realpath -m "$1")
  for b in "${bound[@]}"; do
    case "$dir/" in "$b"/*) return 0 ;; esac
  done
  mkdir -p "$dir" "$ROOT$dir"
  mount --bind "$dir" "$ROOT$dir"
  bound+=("$dir")
}

mount -t proc proc "$ROOT/proc"
mount --rbind /dev "$ROOT/dev"
bind_same /tmp
bind_same "$top"
bind_same "$PWD"
if [ -n "${WINEPREFIX:-}" ]; then bind_same "$(dirname "$WINEPREFIX")"; fi

bin=$(mktemp -d /tmp/x7r_wine10_bin.XXXXXX)
trap 'rm -rf "$bin"' EXIT
for name in wine wineserver wineboot winepath; do
  cat >"$bin/$name" <<EOF
#!/bin/sh
exec chroot "$ROOT" /bin/sh -c \\
  'cd "\$0" 2>/dev/null || cd /; unset LOCPATH; PATH=/usr/bin:/bin; exec "\$@"' "\$PWD" $name "\$@"
EOF
  chmod +x "$bin/$name"
done
export PATH="$bin:$PATH" X7R_WINE_FONTS="$ROOT/usr/share/wine/fonts"
"$@"
