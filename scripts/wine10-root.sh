#!/usr/bin/env bash
# scripts/wine10-root.sh: makes the Debian 13 root that `make test-wine10` runs Wine 10 in, once;
# later calls find it ready and return at once. The root is made with debootstrap from the Debian
# mirror this machine's own apt sources name, with the i386 architecture added and wine32 in it,
# Wine's fonts and the locales the tests start Wine in (ja_JP, de_DE and en_US, UTF-8).
#
# The ready marker is written last, so a root left half-made (an interrupted run, a full disk)
# is removed and made again. The marker holds what it was made for: a change of the package
# list below makes the root again too.
#
# Environment: X7R_WINE10_ROOT (default /var/cache/x7r_ghost/wine10). Needs root.
set -euo pipefail

ROOT=${X7R_WINE10_ROOT:-/var/cache/x7r_ghost/wine10}
SUITE=trixie
PACKAGES="wine wine32:i386 fonts-wine locales"
LOCALES="ja_JP de_DE en_US"
WANT="suite=$SUITE packages=$PACKAGES locales=$LOCALES"

if [ -f "$ROOT/.x7r-ready" ] && [ "$(head -n 1 "$ROOT/.x7r-ready")" = "$WANT" ]; then
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

# The mirror of the machine's own Debian packages: the first source whose suites hold this
# machine's release (not its -security or -updates suites), in either format of apt's sources.
mirror() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
           /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources)
        # deb822 stanzas: a URIs field and a Suites field, stanzas parted by empty lines.
        awk -v want="$codename" '
          function flush() {
            if (types ~ /(^| )deb( |$)/ && uris != "" && (" " suites " ") ~ (" " want " ")) {
              split(uris, u, " "); print u[1]; found = 1; exit
            }
            types = ""; uris = ""; suites = ""
          }
          /^[ \t]*#/ { next }
          /^[ \t]*$/ { flush(); next }
          /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types) }
          /^URIs:/ { uris = $0; sub(/^URIs:[ \t]*/, "", uris) }
          /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
          END { if (!found) flush() }' "$f"
        ;;
      *)
        # One-line entries: deb [options] URI suite components...
        awk -v want="$codename" '
          $1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            if ($(i + 1) == want) { print $i; exit }
          }' "$f"
        ;;
    esac
  done | head -n 1
}

MIRROR=$(mirror)
if [ -z "$MIRROR" ]; then
  echo "wine10-root: no Debian mirror found in /etc/apt/sources.list*" >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null; then
  echo "wine10-root: debootstrap is missing (make deps installs it)" >&2
  exit 1
fi

mkdir -p "$(dirname "$ROOT")"
exec 9>"$ROOT.lock"
flock 9
# Another run may have made it while this one waited for the lock.
if [ -f "$ROOT/.x7r-ready" ] && [ "$(head -n 1 "$ROOT/.x7r-ready")" = "$WANT" ]; then
  exit 0
fi

started=$(date +%s)
echo "wine10-root: making $ROOT (Debian $SUITE from $MIRROR)"
# Everything below runs in a mount namespace of its own: whatever debootstrap or the package
# scripts mount in the root goes away with it, so nothing stays mounted under the root and a
# half-made root can always be removed.
unshare --mount --propagation private bash -euo pipefail -s "$ROOT" "$SUITE" "$MIRROR" \
  "$PACKAGES" "$LOCALES" "$WANT" <<'EOF'
ROOT=$1 SUITE=$2 MIRROR=$3 PACKAGES=$4 LOCALES=$5 WANT=$6
rm -rf --one-file-system "$ROOT"
mkdir -p "$ROOT"
debootstrap --variant=minbase "$SUITE" "$ROOT" "$MIRROR" >"$ROOT.debootstrap.log" 2>&1 || {
  tail -n 30 "$ROOT.debootstrap.log" >&2; exit 1; }
mount -t proc proc "$ROOT/proc"
mount --rbind /dev "$ROOT/dev"
echo "deb $MIRROR $SUITE main" >"$ROOT/etc/apt/sources.list"
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive "$@"; }
in_root dpkg --add-architecture i386
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends $PACKAGES >"$ROOT.apt.log" 2>&1 || {
  tail -n 30 "$ROOT.apt.log" >&2; exit 1; }
for l in $LOCALES; do
  in_root localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
in_root apt-get clean
rm -rf "$ROOT"/var/lib/apt/lists/*
version=$(in_root WINEDEBUG=-all wine --version)
printf '%s\n%s\n' "$WANT" "$version" >"$ROOT/.x7r-ready"
EOF
version=$(sed -n 2p "$ROOT/.x7r-ready")
rm -f "$ROOT.debootstrap.log" "$ROOT.apt.log"
echo "wine10-root: $version ready in $(($(date +%s) - started)) s"
