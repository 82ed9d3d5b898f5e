#!/usr/bin/env bash
# Installs every Debian package that building and testing Quorvel needs, and fetches
# Debian's libpng1.6 source for the Windows build. Idempotent and quiet when all is present.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake make g++ pkg-config python3
  clang libclang-rt-14-dev
  googletest libbenchmark-dev
  libpng-dev zlib1g-dev libebur128-dev libsndfile1-dev
  libfreetype-dev libfontconfig-dev fontconfig
  fonts-liberation2 fonts-dejavu-core
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  libz-mingw-w64-dev
  wine wine64 xvfb xauth libx11-dev libxtst-dev
  ardour
  dpkg-dev lintian help2man zip unzip
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# apt-get source needs deb-src entries: they are derived from this machine's own deb entries
# (same URIs, suites, components and keys), so whatever mirror or proxy it uses serves them.
src_list=/etc/apt/sources.list.d/quorvel-deb-src.sources
need_update=0
wanted=$("$repo/scripts/deb-src-entries.sh" /etc/apt "$src_list")
if [ -n "$wanted" ]; then
  wanted="# Written by Quorvel's scripts/install-deps.sh from this machine's deb entries."$'\n'"$wanted"
  if [ "$(cat "$src_list" 2>/dev/null)" != "$wanted" ]; then
    printf '%s\n' "$wanted" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
    need_update=1
  fi
elif [ -f "$src_list" ]; then
  "${sudo_cmd[@]}" rm -f "$src_list" # the machine's own sources already carry deb-src entries
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  echo "install-deps: updating package lists"
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian's libpng1.6 source, built statically by the Windows flavour.
deps="$repo/build/deps"
if ! ls -d "$deps"/libpng1.6-*/ >/dev/null 2>&1; then
  mkdir -p "$deps"
  echo "install-deps: fetching Debian's libpng1.6 source"
  get() { ( cd "$deps" && apt-get source -qq "$1" >/dev/null 2>&1 ); }
  # The newest source may sit in a suite whose sources this machine's mirror does not serve:
  # then each version the source lists know is tried, newest first.
  fetch() {
    get libpng1.6 && return 0
    local v
    for v in $(apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rV); do
      get "libpng1.6=$v" && return 0
    done
    return 1
  }
  # The source lists may be stale or missing: update them once and try again.
  fetch || { "${sudo_cmd[@]}" apt-get update -qq && fetch; } || {
    echo "install-deps: apt-get source libpng1.6 failed" >&2
    exit 1
  }
fi
