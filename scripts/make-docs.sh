#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the scripts in docs/scripts/: each *.txt is a headless
# script run in a scratch directory (its `snap` steps name files relative to docs/; each snap is
# enlarged to 960 x 720 as the window shows the screen), each *.sh is run with the build
# directory as its argument.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
docs=$root/docs
shopt -s nullglob
for script in "$docs"/scripts/*.txt; do
  work=$(mktemp -d)
  mkdir "$work/snaps"
  args=$(sed -n 's/^# args: *//p' "$script" | head -n 1)
  # Snaps go to the scratch directory first, dumps straight to docs/; the run itself is in the
  # scratch directory, so that saved tiles go there.
  sed -e "s#^snap \(.*\)#snap $work/snaps/\1#" -e "s#^dump \(.*\)#dump $docs/\1#" "$script" \
    > "$work/script.txt"
  (cd "$work" && TESSELO_HOST=headless TESSELO_SCRIPT=script.txt "$build/tesselo" $args)
  for snap in "$work"/snaps/*.png; do
    "$build/tesselo-enlarge" "$snap" "$docs/$(basename "$snap")"
  done
  rm -rf "$work"
  echo "made $(basename "$script")"
done
for script in "$docs"/scripts/*.sh; do
  bash "$script" "$build"
  echo "made $(basename "$script")"
done
