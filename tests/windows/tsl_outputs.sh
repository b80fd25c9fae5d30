#!/bin/bash
# The same tsl commands through the Linux tsl and the Windows one: every file they write, and
# each file's name, must come out byte for byte the same.
#   tsl_outputs.sh LINUX_TSL WINDOWS_TSL    (WINDOWS_TSL: a command that runs tsl.exe)
set -u
linux_tsl=$(realpath "$1")
windows_tsl=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A map of Tiled's of three layers over tiles.tsx, in CSV, zlib and zstd, flipped cells among them.
level() {
  local data='<data encoding="base64" compression'
  cat >"$1" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="20" tileheight="20" infinite="0">
 <tileset firstgid="1" source="tiles.tsx"/>
 <layer id="1" name="A" width="4" height="3"><data encoding="csv">1,2,3,1,2,3,1,2,3,1,2,3</data></layer>
 <layer id="2" name="B" width="4" height="3">$data="zlib">eNpjZGBgYAJiZiBmZGBoALEZoHwg24ERwlZggsgzAAAYLAD2</data></layer>
 <layer id="3" name="C" width="4" height="3">$data="zstd">KLUv/QRo3QAAAsMFC+BpDAAgdIy6pUwB1xfDJe/w36zDdwUAnMCxZA==</data></layer>
</map>
EOF
}

run_all() {
  local tsl=$1 dir=$2
  mkdir "$dir"
  cp "$source_dir"/data/*.tsl "$dir"/
  cd "$dir" || exit 1
  {
    "$tsl" png soon.tsl -o soon.png
    "$tsl" png soon.tsl --scale 4 --transparent 0 -o big.png
    "$tsl" sheet sheet.png soon.tsl tilebutt.tsl tilemove.tsl tilecol.tsl --columns 2
    "$tsl" import soon.png -o imported.tsl
    "$tsl" slice sheet.png --size 16x16 --partial -o part_
    "$tsl" bas soon.tsl imported.tsl -o game.bas --sub Tiles
    "$tsl" palette -o colours.gpl
    "$tsl" palette --format hex -o colours.hex
    "$tsl" palette -o colours.png
    "$tsl" png soon.tsl -o "жук café.png"
    "$tsl" import "жук café.png" -o "Ärger.tsl"
    "$tsl" tileset tilebutt.tsl tilemove.tsl tilecol.tsl -o tiles.tsx
    level level.tmx
    "$tsl" map level.tmx -o game.bas
    "$tsl" map level.tmx --sub Again --bsave again.map -o game.bas
    "$tsl" map level.tmx -o game.bas
    # Refused, writing nothing: the name is taken.
    "$tsl" slice sheet.png --size 16x16 --partial -o part_
  } 2>&1 >/dev/null | tr -d '\r' >"$dir.err"
  "$tsl" info soon.tsl imported.tsl "Ärger.tsl" | tr -d '\r' >"$dir.info"
  cd "$work" || exit 1
  (cd "$dir" && find . -type f | LC_ALL=C sort | while read -r f; do
    echo "$(sha256sum "$f" | cut -d' ' -f1) $f"
  done) >"$dir.files"
}

run_all "$linux_tsl" "$work/linux"
run_all "$windows_tsl" "$work/windows"
fail=0
for what in files info err; do
  if ! diff -u "$work/linux.$what" "$work/windows.$what"; then
    echo "tsl on Windows differs from tsl on Linux ($what)"
    fail=1
  fi
done
if [ "$(wc -l <"$work/linux.files")" -lt 20 ]; then
  echo "too few files written:"
  cat "$work/linux.files" "$work/linux.err"
  fail=1
fi
exit $fail
