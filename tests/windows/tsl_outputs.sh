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
