#!/usr/bin/env bash
# Makes the release packages from the optimised native and Windows build trees:
#   BUILD/package/Quorvel-<version>-windows-x64.zip
#   BUILD/package/Quorvel-<version>-linux-x86_64.tar.gz
#   BUILD/package/quorvel_<version>_amd64.deb
# The shipped files are stripped copies of the built ones; their debug information stays in
# BUILD/package/debug/, each file linked to it by a .gnu_debuglink section. The third-party
# notices and the package's dependencies come from what the files link.
#   scripts/package.sh [BUILD]
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
out=$build/package
mingw=x86_64-w64-mingw32

cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$build/$1/CMakeCache.txt"; }
for tree in native windows; do
  case $(cache_value $tree CMAKE_BUILD_TYPE) in
    Release | RelWithDebInfo) ;;
    *) echo "package: build/$tree is not an optimised build" >&2; exit 1 ;;
  esac
done
version=$(cache_value native CMAKE_PROJECT_VERSION)
[ "$version" = "$(cache_value windows CMAKE_PROJECT_VERSION)" ] || {
  echo "package: build/native and build/windows were configured from different versions" >&2
  exit 1
}
# Every file in the packages is dated at the last commit.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$repo" log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH

rm -rf "$out"
mkdir -p "$out/debug/linux" "$out/debug/windows"
linux=$out/stage/Quorvel-$version-linux-x86_64
windows=$out/stage/Quorvel-$version-windows-x64

# ship FLAVOUR SOURCE DEST: a stripped copy of SOURCE at DEST, its debug information in
# debug/FLAVOUR/<name>.debug.
ship() {
  local tools='' debug=$out/debug/$1/$(basename "$3").debug
  [ "$1" = windows ] && tools=$mingw-
  mkdir -p "$(dirname "$3")"
  ${tools}objcopy --only-keep-debug "$2" "$debug"
  ${tools}strip --strip-all --remove-section=.comment --remove-section=.note -o "$3" "$2"
  (cd "$(dirname "$debug")" && ${tools}objcopy --add-gnu-debuglink="$(basename "$debug")" "$3")
  chmod 644 "$3"
}

plugins=$build/plugins
ship linux "$plugins/linux/Quorvel3.vst3/Contents/x86_64-linux/Quorvel3.so" \
  "$linux/Quorvel3.vst3/Contents/x86_64-linux/Quorvel3.so"
ship linux "$plugins/linux/Quorvel2.so" "$linux/Quorvel2.so"
ship linux "$build/native/tools/quorvel-meter" "$linux/quorvel-meter"
chmod 755 "$linux/quorvel-meter"
ship windows "$plugins/windows/Quorvel3.vst3" "$windows/single-file/Quorvel3.vst3"
ship windows "$plugins/windows/Quorvel2.dll" "$windows/Quorvel2.dll"
mkdir -p "$windows/Quorvel3.vst3/Contents/x86_64-win"
cp "$windows/single-file/Quorvel3.vst3" "$windows/Quorvel3.vst3/Contents/x86_64-win/"
for bundle in "$linux:$plugins/linux" "$windows:$plugins/windows/bundle"; do
  mkdir -p "${bundle%%:*}/Quorvel3.vst3/Contents/Resources"
  cp "${bundle#*:}/Quorvel3.vst3/Contents/Resources/moduleinfo.json" \
    "${bundle%%:*}/Quorvel3.vst3/Contents/Resources/"
done

# The Debian packages behind what the files link: the libraries they load (Linux), the
# static libraries in their link maps (Windows), where libpng is one of the project's
# archives, built from Debian's libpng1.6 source.
# owner FILE: the package that installed FILE, under the name given or the real one (whose
# /usr/lib may be the /lib the package names).
owner() {
  local real package
  real=$(readlink -f "$1")
  package=$({ dpkg -S "$1" || dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null |
    sed -n '1s/:.*//p')
  [ -n "$package" ] || { echo "package: no Debian package installed $1" >&2; return 1; }
  echo "$package"
}
linux_packages=$(
  for f in "$linux/Quorvel2.so" "$linux/Quorvel3.vst3/Contents/x86_64-linux/Quorvel3.so" \
    "$linux/quorvel-meter"; do
    needed=$(objdump -p "$f" | awk '/NEEDED/ {print $2}')
    ldd "$f" | while read -r name arrow path _; do
      if [ "$arrow" = "=>" ] && grep -qxF "$name" <<<"$needed"; then echo "$path"; fi
    done
  done | sort -u | while read -r lib; do owner "$lib" || exit 1; done | sort -u)
windows_packages=$(
  sed -n 's/^\([^ (]*\.a\)(.*/\1/p' "$build/windows/adapters/vst2/Quorvel2.link.map" \
    "$build/windows/adapters/vst3/Quorvel3.link.map" | sort -u | while read -r archive; do
    case $archive in
      */libquorvel_libpng.a) echo libpng1.6 ;;
      /*) owner "$archive" || exit 1 ;; # the project's own are relative to the build tree
    esac
  done | sort -u)
libpng_source=$(ls -d "$build"/deps/libpng1.6-* | sort -V | tail -n 1)

# notices PACKAGES FILE: each package's Debian copyright file.
notices() {
  {
    echo "Third-party software in Quorvel $version"
    echo
    echo "Quorvel's files link the libraries below; each one's copyright and licence follow,"
    echo "as Debian, whose packages provide them, records them."
    local pkg
    for pkg in $1; do
      echo
      echo "================================================================================"
      if [ "$pkg" = libpng1.6 ]; then
        echo "libpng1.6 ${libpng_source##*/libpng1.6-} (Debian source package)"
        echo "================================================================================"
        cat "$libpng_source/debian/copyright"
      else
        echo "$pkg $(dpkg-query -W -f='${Version}' "$pkg") (Debian package)"
        echo "================================================================================"
        cat "/usr/share/doc/$pkg/copyright"
      fi
    done
  } >"$2"
}
notices "$linux_packages" "$linux/THIRD-PARTY-NOTICES.txt"
notices "$windows_packages" "$windows/THIRD-PARTY-NOTICES.txt"
libraries=$(echo "$linux_packages" | paste -sd, | sed 's/,/, /g')
sed -e "s/@VERSION@/$version/g" -e "s/@LIBRARIES@/$libraries/" "$repo/packaging/INSTALL-linux.txt" \
  >"$linux/INSTALL.txt"
cp "$repo/LICENSE" "$linux/LICENSE"
# Windows readers get CRLF line ends.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$repo/packaging/INSTALL-windows.txt" \
  >"$windows/INSTALL.txt"
sed -e 's/$/\r/' "$repo/LICENSE" >"$windows/LICENSE.txt"
sed -i -e 's/$/\r/' "$windows/THIRD-PARTY-NOTICES.txt"

# The manual page, from the meter's own --help and --version.
help2man --no-info --section=1 --name="three-band loudness meter for audio files" \
  --output="$out/quorvel-meter.1" "$linux/quorvel-meter"
cp "$out/quorvel-meter.1" "$linux/quorvel-meter.1"

# The archives, with fixed owners, order and times.
(cd "$out/stage" && find "$(basename "$windows")" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} + &&
  find "$(basename "$windows")" -type f | sort | zip -q -X "$out/$(basename "$windows").zip" -@)
tar -C "$out/stage" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  -czf "$out/$(basename "$linux").tar.gz" "$(basename "$linux")"

# The Debian package: the tree it installs, its control file from dpkg-shlibdeps and
# dpkg-gencontrol, built by dpkg-deb.
deb=$out/deb
root=$deb/debian/quorvel
doc=$root/usr/share/doc/quorvel
mkdir -p "$root/DEBIAN" "$root/usr/lib/vst3" "$root/usr/lib/vst" "$root/usr/bin" \
  "$root/usr/share/man/man1" "$doc"
cp -r "$linux/Quorvel3.vst3" "$root/usr/lib/vst3/"
cp "$linux/Quorvel2.so" "$root/usr/lib/vst/"
cp "$linux/quorvel-meter" "$root/usr/bin/"
gzip -9n <"$out/quorvel-meter.1" >"$root/usr/share/man/man1/quorvel-meter.1.gz"
cp "$repo/packaging/debian/control" "$deb/debian/control"
cat >"$deb/debian/changelog" <<EOF
quorvel ($version) unstable; urgency=medium

  * Release $version.

 -- $(sed -n 's/^Maintainer: //p' "$deb/debian/control")  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
EOF
gzip -9n <"$deb/debian/changelog" >"$doc/changelog.gz"
{
  cat "$repo/packaging/debian/copyright.head"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' "$repo/LICENSE")"
  echo "License: Expat"
  sed -n '/^Permission/,$p' "$repo/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"
find "$root" -type d -exec chmod 755 {} +
(cd "$deb" && dpkg-shlibdeps -Tdebian/substvars debian/quorvel/usr/bin/quorvel-meter \
  debian/quorvel/usr/lib/vst/Quorvel2.so \
  debian/quorvel/usr/lib/vst3/Quorvel3.vst3/Contents/x86_64-linux/Quorvel3.so &&
  dpkg-gencontrol -pquorvel -Pdebian/quorvel -Tdebian/substvars)
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/quorvel_${version}_amd64.deb" >/dev/null

ls -l "$out"/*.zip "$out"/*.tar.gz "$out"/*.deb | awk '{print $5, $9}'
