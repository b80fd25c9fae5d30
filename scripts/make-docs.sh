#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the scripts in docs/scripts/: each *.txt is a headless
# script run in a scratch directory (its `snap` steps name files relative to docs/), each *.sh is
# run with the build directory as its argument.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
docs=$root/docs
shopt -s nullglob
for script in "$docs"/scripts/*.txt; do
  work=$(mktemp -d)
  args=$(sed -n 's/^# args: *//p' "$script" | head -n 1)
  # Snaps name docs/ files; run in the scratch directory so that saved tiles go there.
  sed "s#^\(snap\|dump\) \(.*\)#\1 $docs/\2#" "$script" > "$work/script.txt"
  (cd "$work" && TESSELO_HOST=headless TESSELO_SCRIPT=script.txt "$build/tesselo" $args)
  rm -rf "$work"
  echo "made $(basename "$script")"
done
for script in "$docs"/scripts/*.sh; do
  bash "$script" "$build"
  echo "made $(basename "$script")"
done
