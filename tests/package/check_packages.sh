#!/usr/bin/env bash
# Checks the release packages that scripts/package.sh made: each archive is unpacked into a
# temporary folder and its plug-ins loaded from there by the project's own VST2 and VST3 host
# tests (natively; the Windows ones under Wine); the .deb is unpacked into a scratch root,
# where its quorvel-meter runs, and lintian finds no error in it. Every shipped program and
# plug-in carries no debug sections, and the plug-ins export their entry points only.
#   tests/package/check_packages.sh BUILD WINE
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
wine=$2
out=$build/package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/native/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "package check: $*" >&2
  failures=$((failures + 1))
}

# run NAME COMMAND...: runs a check, showing its output only when it fails.
run() {
  local name=$1
  shift
  if ! "$@" >"$scratch/log" 2>&1; then
    cat "$scratch/log" >&2
    fail "$name failed"
  fi
}

# shipped FILE OBJDUMP [EXPORTS]: no debug sections; a plug-in exports EXPORTS (a;b;c) only.
shipped() {
  [ -f "$1" ] || { fail "$1 is missing"; return; }
  if "$2" -h "$1" | grep -Eq '[[:space:]]\.z?debug'; then
    fail "$1 carries debug sections"
  fi
  if [ -n "${3:-}" ]; then
    local lister=nm
    [[ $2 == *mingw* ]] && lister=$2
    run "exports of $1" cmake -DLISTER="$lister" -DMODULE="$1" "-DEXPECTED=$3" \
      -P "$repo/tests/cmake/CheckExports.cmake"
  fi
}

# linux_plugins DIR VST3DIR: the Linux plug-ins in DIR/Quorvel2.so and VST3DIR/Quorvel3.vst3.
linux_plugins() {
  local bundle=$2/Quorvel3.vst3 module=$2/Quorvel3.vst3/Contents/x86_64-linux/Quorvel3.so
  shipped "$1/Quorvel2.so" objdump 'VSTPluginMain;main'
  shipped "$module" objdump 'GetPluginFactory;ModuleEntry;ModuleExit'
  run "VST2 host on $1/Quorvel2.so" env QUORVEL2_LIBRARY="$1/Quorvel2.so" \
    "$build/native/tests/vst2/vst2_host_tests"
  run "VST3 host on $bundle" env QUORVEL3_MODULE="$module" QUORVEL3_BUNDLE_MODULE="$module" \
    QUORVEL3_MODULE_INFO="$bundle/Contents/Resources/moduleinfo.json" \
    "$build/native/tests/vst3/vst3_host_tests"
}

# meter FILE: quorvel-meter --version names this version.
meter() {
  shipped "$1" objdump
  local said
  said=$("$1" --version 2>&1) || true
  [ "$said" = "quorvel-meter $version" ] || fail "$1 --version says: $said"
}

# The Linux archive.
linux=$scratch/linux/Quorvel-$version-linux-x86_64
mkdir -p "$scratch/linux"
tar -C "$scratch/linux" -xzf "$out/Quorvel-$version-linux-x86_64.tar.gz"
linux_plugins "$linux" "$linux"
meter "$linux/quorvel-meter"
for f in INSTALL.txt LICENSE THIRD-PARTY-NOTICES.txt quorvel-meter.1; do
  [ -s "$linux/$f" ] || fail "$f is missing from the Linux archive"
done

# The Windows archive, under Wine.
windows=$scratch/windows/Quorvel-$version-windows-x64
mkdir -p "$scratch/windows"
unzip -q "$out/Quorvel-$version-windows-x64.zip" -d "$scratch/windows"
objdump_win=x86_64-w64-mingw32-objdump
bundle=$windows/Quorvel3.vst3
module=$bundle/Contents/x86_64-win/Quorvel3.vst3
shipped "$windows/Quorvel2.dll" $objdump_win 'VSTPluginMain;main'
shipped "$module" $objdump_win 'GetPluginFactory;InitDll;ExitDll'
cmp -s "$module" "$windows/single-file/Quorvel3.vst3" ||
  fail "the single-file module differs from the bundle's"
for f in INSTALL.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ -s "$windows/$f" ] || fail "$f is missing from the Windows archive"
done
wineserver -p 2>/dev/null || true
run "VST2 host under Wine" env QUORVEL2_LIBRARY="Z:$windows/Quorvel2.dll" \
  "$wine" "$build/windows/tests/vst2/vst2_host_tests.exe"
run "VST3 host under Wine" env QUORVEL3_MODULE="Z:$windows/single-file/Quorvel3.vst3" \
  QUORVEL3_BUNDLE_MODULE="Z:$module" \
  QUORVEL3_MODULE_INFO="Z:$bundle/Contents/Resources/moduleinfo.json" \
  "$wine" "$build/windows/tests/vst3/vst3_host_tests.exe"
wineserver -k 2>/dev/null || true

# The Debian package.
deb=$out/quorvel_${version}_amd64.deb
root=$scratch/deb
dpkg -x "$deb" "$root"
linux_plugins "$root/usr/lib/vst" "$root/usr/lib/vst3"
meter "$root/usr/bin/quorvel-meter"
[ -s "$root/usr/share/man/man1/quorvel-meter.1.gz" ] || fail "the .deb has no manual page"
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || fail "lintian reports errors"
sed 's/^/lintian: /' "$scratch/lintian"

if [ $failures -gt 0 ]; then
  echo "package check: $failures failures" >&2
  exit 1
fi
ls -l "$out"/*.zip "$out"/*.tar.gz "$out"/*.deb |
  awk '{print "package check: passed", $9, $5, "bytes"}'
