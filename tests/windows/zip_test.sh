#!/bin/bash
# The zip for Windows users: what it holds, programs that need no DLL beyond Windows' own, and
# the unpacked programs running from the folder they were unpacked to.
#   zip_test.sh ZIP WINE_RUN WINEPREFIX     (WINE_RUN: scripts/wine-run.sh)
set -u
zip=$1
wine_run=$2
wine_prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
problem() {
  echo "$*"
  fail=1
}

(cd "$work" && unzip -q "$zip") || {
  echo "cannot unpack $zip"
  exit 1
}
top=$work/$(basename "$zip" .zip)
for f in tesselo.exe tsl.exe README.txt data/fontdata.dat data/tesselo.pal data/bgpic.tsl \
  data/tilebutt.tsl data/tilemove.tsl data/tilecol.tsl data/tilesize.tsl data/tileed1.tsl \
  data/soon.tsl licences/SDL2.txt \
  licences/libpng.txt licences/zlib.txt licences/mingw-w64.txt licences/gcc-runtime.txt \
  licences/pugixml.txt licences/zstd.txt licences/nlohmann-json.txt; do
  [ -s "$top/$f" ] || problem "the zip lacks $f (or it is empty)"
done
extra=$(cd "$top" && find . -type f | sed 's#^\./##' | grep -Ev '^(tesselo\.exe|tsl\.exe|README\.txt|data/(fontdata\.dat|tesselo\.pal|[a-z0-9]+\.tsl)|licences/[A-Za-z0-9-]+\.txt)$')
[ -z "$extra" ] || problem "the zip holds files it should not: $extra"
grep -q $'\r$' "$top/README.txt" || problem "README.txt lacks the CR LF line ends of Windows"

# Windows' own DLLs, the only ones the programs may need: nothing of MinGW's, SDL's or libpng's.
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|imm32|version|winmm|setupapi|msvcrt|dinput8|cfgmgr32)\.dll$'
for exe in tesselo.exe tsl.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$top/$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || problem "$exe: no imports read"
  for dll in $dlls; do
    [[ $dll =~ $system_dlls ]] || problem "$exe needs $dll, which Windows does not have"
  done
done
# Double-clicked, tesselo.exe opens no console window; tsl.exe is a console program.
x86_64-w64-mingw32-objdump -p "$top/tesselo.exe" | grep -q 'Subsystem.*(Windows GUI)' ||
  problem "tesselo.exe is not a program of the Windows subsystem"
x86_64-w64-mingw32-objdump -p "$top/tsl.exe" | grep -q 'Subsystem.*(Windows CUI)' ||
  problem "tsl.exe is not a console program"

# Run from another folder, the programs find their files beside themselves.
mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1
: >script.txt
env -u TESSELO_DATA TESSELO_HOST=headless TESSELO_SCRIPT=script.txt \
  "$wine_run" "$wine_prefix" "$top/tesselo.exe" /t soon >out.txt 2>err.txt ||
  problem "the unpacked tesselo.exe ended with status $?: $(cat err.txt)"
env -u TESSELO_DATA "$wine_run" "$wine_prefix" "$top/tsl.exe" png soon.tsl -o soon.png \
  >/dev/null 2>err.txt || problem "the unpacked tsl.exe failed: $(cat err.txt)"
[ -s soon.png ] || problem "tsl.exe wrote no soon.png"
# Windows' device names are in every folder: never read as files.
for device in NUL con.tsl COM1.txt lpt9 CONIN\$ conout\$.tsl CLOCK\$; do
  said=$(env -u TESSELO_DATA "$wine_run" "$wine_prefix" "$top/tsl.exe" info "$device" 2>&1 | tr -d '\r')
  [ "$said" = "tsl: $device: cannot read: not a plain file" ] ||
    problem "tsl.exe info $device: $said"
done
help=$("$wine_run" "$wine_prefix" "$top/tesselo.exe" /? | tr -d '\r')
[[ $help == *"/progger"* ]] || problem "tesselo.exe /? printed no help text: $help"
exit $fail
