#!/usr/bin/env bash
# Builds the libraries the Windows programs link statically, SDL2 and libpng, for 64-bit Windows
# with MinGW-w64 from Debian's own source packages, and GoogleTest for their tests from Debian's
# googletest, into CACHE_DIR/prefix.
#   scripts/windows-deps.sh CACHE_DIR        (JOBS=N sets the build's parallel jobs)
# zlib comes built from Debian's libz-mingw-w64-dev. A stamp in CACHE_DIR names the source
# versions and a digest of this script and the toolchain file, so a run that would build the
# same again does nothing. The licences of what is built go to CACHE_DIR/prefix/share/licenses.
# Quiet when all is well: the builds' output goes to CACHE_DIR/logs, and a failure prints the
# end of the log it happened in.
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
triplet=x86_64-w64-mingw32
toolchain="$root/cmake/toolchains/mingw-w64.cmake"
sources=(libsdl2 libpng1.6)

fail() {
  echo "windows-deps: $*" >&2
  exit 1
}

# Runs a command with its output in a log; on failure shows the log's end and stops.
logged() {
  local log="$cache/logs/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "windows-deps: failed: $*" >&2
    tail -n 40 "$log" >&2
    fail "the whole log is $log"
  fi
}

bash "$here/ensure-packages.sh" mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev \
  cmake make pkg-config googletest

# One run at a time per cache: a second build waits for the first and then finds its stamp.
exec 9>"$cache/.lock"
flock 9
mkdir -p "$cache/logs"

# The versions apt knows of a source package, newest first (in Debian's own order, which
# sort -V does not quite follow).
source_versions() {
  local vs i j t
  mapfile -t vs < <(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  for ((i = 1; i < ${#vs[@]}; i++)); do
    for ((j = i; j > 0; j--)); do
      dpkg --compare-versions "${vs[j]}" gt "${vs[j - 1]}" || break
      t=${vs[j]} vs[j]=${vs[j - 1]} vs[j - 1]=$t
    done
  done
  [[ ${#vs[@]} -eq 0 ]] || printf '%s\n' "${vs[@]}"
}

# apt-get source needs deb-src entries. Where the machine has none for its Debian release, a
# sources file of our own mirrors its Debian deb entries (one-line and deb822 alike).
deb_src_file=/etc/apt/sources.list.d/tesselo-deb-src.sources

mirror_deb_entries() {
  local codename=$1 f
  # deb822 files: each stanza whose Types has deb and whose suites are this release's.
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$f" && "$f" != "$deb_src_file" ]] || continue
    awk -v codename="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && ours && stanza != "") {
          print "Types: deb-src"; printf "%s", stanza; print ""
        }
        stanza = ""; types = ""; ours = 0
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
      /^Suites:/ {
        for (i = 2; i <= NF; i++) if ($i == codename || index($i, codename "-") == 1) ours = 1
      }
      /^Enabled:[ \t]*no/ { types = "" }
      { stanza = stanza $0 "\n" }
      END { flush() }' "$f"
  done
  # One-line entries: deb [options] URI SUITE COMPONENTS...
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -e "$f" ]] || continue
    awk -v codename="$codename" '
      $1 != "deb" { next }
      {
        n = 2; opts = ""
        if ($2 ~ /^\[/) { while ($n !~ /\]$/) { opts = opts " " $n; n++ } opts = opts " " $n; n++ }
        uri = $n; suite = $(n + 1)
        if (suite != codename && index(suite, codename "-") != 1) next
        comps = ""; for (i = n + 2; i <= NF; i++) comps = comps " " $i
        signed = ""
        if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
        print "Types: deb-src"; print "URIs: " uri; print "Suites: " suite
        print "Components:" comps
        if (signed != "") print "Signed-By: " signed
        print ""
      }' "$f"
  done
}

ensure_deb_src() {
  local missing=0 s
  for s in "${sources[@]}"; do
    [[ -n "$(source_versions "$s")" ]] || missing=1
  done
  [[ $missing -eq 0 ]] && return 0
  [[ $(id -u) -eq 0 ]] || fail "apt has no source packages (deb-src) for ${sources[*]};" \
    "as root, run this script once, or add deb-src entries for your Debian release and run apt-get update"
  local codename entries
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -n "$codename" ]] || fail "cannot tell the Debian release from /etc/os-release"
  entries=$(mirror_deb_entries "$codename")
  [[ -n "$entries" ]] || fail "no deb entries for $codename in /etc/apt to mirror as deb-src"
  {
    echo "# Debian's source packages, for Tesselo's Windows build (scripts/windows-deps.sh)."
    echo "# It mirrors this machine's deb entries; removing this file is safe."
    echo
    printf '%s\n' "$entries"
  } >"$deb_src_file"
  logged apt-update apt-get -o DPkg::Lock::Timeout=900 update
  for s in "${sources[@]}"; do
    [[ -n "$(source_versions "$s")" ]] || fail "apt still offers no source package $s (see $deb_src_file)"
  done
}

digest=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)
stamp="$cache/stamp"
stamped_version() {
  [[ -f "$stamp" ]] && grep -q "^recipe $digest\$" "$stamp" && sed -n "s/^source $1 //p" "$stamp"
  return 0
}

# Without root and without deb-src entries, a cache built by this recipe is taken as it is.
if [[ $(id -u) -ne 0 && -n "$(stamped_version libsdl2)" && -f "$cache/prefix/lib/libSDL2.a" ]] &&
  [[ -z "$(source_versions libsdl2)" ]]; then
  exit 0
fi
ensure_deb_src

# The newest version of each source whose files the archive gives: a security update's newest
# source may be missing from a mirror (404), and then the one before it is taken. A version
# already built as stamped needs no download.
srcdir="$cache/src"
mkdir -p "$srcdir"
declare -A chosen
for s in "${sources[@]}"; do
  built=$(stamped_version "$s")
  while read -r v; do
    if [[ "$v" == "$built" ]]; then
      chosen[$s]=$v
      break
    fi
    if (cd "$srcdir" && apt-get source --download-only -q "$s=$v") >"$cache/logs/download-$s.log" 2>&1; then
      chosen[$s]=$v
      break
    fi
  done < <(source_versions "$s")
  [[ -n "${chosen[$s]:-}" ]] || fail "could not download any version of source package $s" \
    "(see $cache/logs/download-$s.log)"
done

want=$(
  echo "recipe $digest"
  for s in "${sources[@]}"; do echo "source $s ${chosen[$s]}"; done
  echo "source googletest $(dpkg-query -W -f='${Version}' googletest)"
)
if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" && -f "$cache/prefix/lib/libSDL2.a" &&
  -f "$cache/prefix/lib/libpng16.a" && -f "$cache/prefix/lib/libgtest.a" ]]; then
  exit 0
fi

# Unpacks (with Debian's patches applied) the downloaded source of one version; prints its folder.
unpack() {
  local s=$1 v=$2 dsc dir
  v=${v#*:}
  dsc=$(ls "$srcdir/${s}_${v}.dsc")
  dir="$cache/work/$s"
  rm -rf "$dir"
  logged "unpack-$s" dpkg-source -x "$dsc" "$dir"
  echo "$dir"
}

rm -f "$stamp"
rm -rf "$cache/prefix" "$cache/work"
mkdir -p "$cache/work"
prefix="$cache/prefix"
# Nothing of these builds runs under Wine (TESSELO_WINE=OFF): no wine prefix for each.
cross=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTESSELO_WINDOWS_PREFIX="$prefix"
  -DTESSELO_WINE=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib)

# SDL2: the program uses video, events and timers. Audio, game controllers, haptics, sensors
# and HID devices are left out, which also makes the build markedly shorter.
sdl=$(unpack libsdl2 "${chosen[libsdl2]}")
logged sdl2-configure cmake -S "$sdl" -B "$cache/work/build-sdl2" "${cross[@]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF
logged sdl2-build cmake --build "$cache/work/build-sdl2" -j "$jobs"
logged sdl2-install cmake --install "$cache/work/build-sdl2"

# libpng on zlib from Debian's MinGW package, linked statically (libz.a, not the DLL's libz.dll.a).
png=$(unpack libpng1.6 "${chosen[libpng1.6]}")
logged libpng-configure cmake -S "$png" -B "$cache/work/build-libpng" "${cross[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF \
  -DZLIB_INCLUDE_DIR=/usr/$triplet/include -DZLIB_LIBRARY=/usr/$triplet/lib/libz.a
logged libpng-build cmake --build "$cache/work/build-libpng" -j "$jobs"
logged libpng-install cmake --install "$cache/work/build-libpng"

# GoogleTest and GoogleMock, as Debian ships their source in /usr/src/googletest.
logged gtest-configure cmake -S /usr/src/googletest -B "$cache/work/build-gtest" "${cross[@]}"
logged gtest-build cmake --build "$cache/work/build-gtest" -j "$jobs"
logged gtest-install cmake --install "$cache/work/build-gtest"

for f in lib/libgtest.a lib/libgtest_main.a lib/libgmock.a lib/libSDL2.a lib/libSDL2main.a lib/libpng16.a lib/pkgconfig/sdl2.pc \
  lib/pkgconfig/libpng.pc include/SDL2/SDL.h include/png.h; do
  [[ -e "$prefix/$f" ]] || fail "the build installed no $prefix/$f"
done
# The licences of what the programs link in, for the packages to ship.
mkdir -p "$prefix/share/licenses"
cp "$sdl/LICENSE.txt" "$prefix/share/licenses/SDL2.txt"
cp "$png/LICENSE" "$prefix/share/licenses/libpng.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/share/licenses/zlib.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$prefix/share/licenses/mingw-w64.txt"
rm -rf "$cache/work"
printf '%s\n' "$want" >"$stamp"
