#!/usr/bin/env bash
# docs/sheet.png: the shipped pictures on one contact sheet, made by tsl from data/.
# Argument: the build directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data=$root/data
"$build/tsl" sheet "$root/docs/sheet.png" \
  "$data/soon.tsl" "$data/bgpic.tsl" "$data/tilebutt.tsl" "$data/tilemove.tsl" \
  "$data/tilecol.tsl" "$data/tilesize.tsl" "$data/tileed1.tsl" \
  --palette "$data/tesselo.pal" --scale 4
