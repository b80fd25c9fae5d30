#!/usr/bin/env bash
# Builds the libraries tsl map links for 64-bit Windows with MinGW-w64, pugixml and zstd, from
# Debian's source packages, into CACHE_DIR/map-prefix, with Debian's nlohmann-json headers (they
# are headers only) beside them.
#   scripts/windows-map-deps.sh CACHE_DIR        (JOBS=N sets the build's parallel jobs)
# Run after scripts/windows-deps.sh, whose deb-src entries it uses. Its own folder and stamp keep
# it apart from that script's prefix, so either is rebuilt alone. Quiet when all is well; a
# failure prints the end of the log it happened in.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 CACHE_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
mkdir -p "$1"
cache=$(cd "$1" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
toolchain="$root/cmake/toolchains/mingw-w64.cmake"
work="$cache/map-work"
prefix="$cache/map-prefix"
stamp="$cache/map-stamp"
sources=(pugixml libzstd)

fail() {
  echo "windows-map-deps: $*" >&2
  exit 1
}

logged() {
  local log="$cache/logs/map-$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "windows-map-deps: failed: $*" >&2
    tail -n 40 "$log" >&2
    fail "the whole log is $log"
  fi
}

bash "$here/ensure-packages.sh" mingw-w64 g++-mingw-w64-x86-64-posix dpkg-dev cmake make \
  nlohmann-json3-dev

exec 9>"$cache/.map-lock"
flock 9
mkdir -p "$cache/logs" "$cache/map-src"

# The source packages apt offers now (the newest of each), as their .dsc files.
want="recipe $(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)"
want+=$'\n'"nlohmann $(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
for s in "${sources[@]}"; do
  v=$(apt-cache showsrc "$s" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  [[ -n "$v" ]] || fail "apt offers no source package $s: run scripts/windows-deps.sh first"
  want+=$'\n'"source $s $v"
done
if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" && -f "$prefix/lib/libpugixml.a" &&
  -f "$prefix/lib/libzstd.a" && -f "$prefix/include/nlohmann/json.hpp" ]]; then
  exit 0
fi

rm -f "$stamp"
rm -rf "$prefix" "$work"
mkdir -p "$work"
cross=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTESSELO_WINDOWS_PREFIX="$prefix"
  -DTESSELO_WINE=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib)

unpack() {
  local s=$1 v dsc
  v=$(sed -n "s/^source $s //p" <<<"$want")
  v=${v#*:}
  dsc="$cache/map-src/${s}_${v}.dsc"
  if [[ ! -f "$dsc" ]]; then
    (cd "$cache/map-src" && logged "download-$s" apt-get source --download-only -q "$s=$v")
  fi
  logged "unpack-$s" dpkg-source -x "$dsc" "$work/$s"
  echo "$work/$s"
}

pugi=$(unpack pugixml)
logged pugixml-configure cmake -S "$pugi" -B "$work/build-pugixml" "${cross[@]}" \
  -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
logged pugixml-build cmake --build "$work/build-pugixml" -j "$jobs"
logged pugixml-install cmake --install "$work/build-pugixml"

# zstd: the library only, without threads (tsl unpacks small layers on one thread).
zstd=$(unpack libzstd)
logged zstd-configure cmake -S "$zstd/build/cmake" -B "$work/build-zstd" "${cross[@]}" \
  -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_SHARED=OFF \
  -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF -DZSTD_LEGACY_SUPPORT=OFF
logged zstd-build cmake --build "$work/build-zstd" -j "$jobs"
logged zstd-install cmake --install "$work/build-zstd"

mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"

for f in lib/libpugixml.a lib/libzstd.a include/pugixml.hpp include/zstd.h \
  include/nlohmann/json.hpp; do
  [[ -e "$prefix/$f" ]] || fail "the build installed no $prefix/$f"
done
mkdir -p "$prefix/share/licenses"
cp "$pugi/LICENSE.md" "$prefix/share/licenses/pugixml.txt"
cp "$zstd/LICENSE" "$prefix/share/licenses/zstd.txt"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$prefix/share/licenses/nlohmann-json.txt"
rm -rf "$work"
printf '%s\n' "$want" >"$stamp"
