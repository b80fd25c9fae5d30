#!/usr/bin/env bash
# The Debian package as `make deb` builds it, made in a scratch directory: its name, its contents,
# its dependencies on the run-time libraries, what lintian says of it, and the program unpacked
# from it running from an unrelated directory. Skips only where there is no dpkg at all.
# Argument: the build directory.
set -uo pipefail
build=$1
if ! command -v dpkg-deb > /dev/null; then
  echo "no dpkg-deb on this machine: the package cannot be built here"
  exit 77
fi
for tool in dpkg-shlibdeps lintian file; do
  command -v "$tool" > /dev/null || {
    echo "FAIL: $tool is not installed (make test installs it)"
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.txt" 2>&1 || {
  cat "$work/cpack.txt"
  exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$work/out/tesselo_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || {
  echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$work/out")"
  exit 1
}

echo "== contents"
dpkg-deb --contents "$deb" | tee "$work/contents.txt"
for path in ./usr/bin/tesselo ./usr/bin/tsl ./usr/libexec/tesselo/tesselo-desktop \
  ./usr/share/tesselo/fontdata.dat ./usr/share/applications/tesselo.desktop \
  ./usr/share/icons/hicolor/256x256/apps/tesselo.png ./usr/share/metainfo/tesselo.metainfo.xml \
  ./usr/share/man/man1/tesselo.1.gz ./usr/share/man/man1/tsl.1.gz \
  ./usr/share/doc/tesselo/copyright ./usr/share/doc/tesselo/changelog.gz; do
  grep -q " $path\$" "$work/contents.txt" || fail "the package lacks $path"
done
awk '{print $2}' "$work/contents.txt" | grep -v '^root/root$' > "$work/owners.txt" &&
  fail "files not owned by root: $(cat "$work/owners.txt")"

echo "== dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends"
# Each library the programs link, by the package that holds it.
for library in libSDL2-2.0.so libpng16.so libc.so libstdc++.so; do
  file=$(ldd "$build/tesselo" | awk -v l="$library" 'index($1, l) == 1 {print $3}')
  [[ -n $file ]] || continue
  owner=$(dpkg -S "$(readlink -f "$file")" 2> /dev/null | head -n 1 | cut -d: -f1)
  [[ -z $owner ]] && owner=$(dpkg -S "$file" 2> /dev/null | head -n 1 | cut -d: -f1)
  [[ -n $owner ]] || continue
  found=no
  while read -r dependency _; do
    [[ $dependency == "$owner" ]] && found=yes
  done < <(tr ',' '\n' <<< "$depends")
  [[ $found == yes ]] || fail "Depends lacks $owner (for $library)"
done

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | tee "$work/lintian.txt"
[[ ${PIPESTATUS[0]} -eq 0 ]] || fail "lintian found errors"

# Unpacked anywhere, the program finds its data from where it lies.
dpkg-deb --extract "$deb" "$work/root"
mkdir "$work/elsewhere"
printf 'wait 2\nmove 20 5\ndown left\nup left\nmove 20 42\ndown left\nup left\n' \
  > "$work/script.txt"
printf 'wait 2\ntype house\nkey Enter\nwait 2\n' >> "$work/script.txt"
(cd "$work/elsewhere" && env -u TESSELO_DATA TESSELO_HOST=headless \
  TESSELO_SCRIPT="$work/script.txt" "$work/root/usr/bin/tesselo" /t soon) ||
  fail "the unpacked tesselo failed"
cmp -s "$work/elsewhere/house.tsl" "$work/root/usr/share/tesselo/soon.tsl" ||
  fail "the unpacked tesselo did not save the sample tile"
grep -qx 'Exec=/usr/libexec/tesselo/tesselo-desktop' \
  "$work/root/usr/share/applications/tesselo.desktop" ||
  fail "the packaged desktop entry does not start /usr/libexec/tesselo/tesselo-desktop"

if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package: ok"
