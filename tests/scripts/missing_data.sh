#!/bin/bash
# Without its data files the program reports the first missing one, by name, and ends with
# status 1.
# The program also searches the folder it lies in, so a copy of it runs from an empty folder.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/cwd"
cp "$exe" "$work/bin/tesselo"
: > "$work/script.txt"
cd "$work/cwd" || exit 1
env -u TESSELO_DATA TESSELO_HOST=headless TESSELO_SCRIPT="$work/script.txt" \
  "$work/bin/tesselo" >"$work/out.txt" 2>"$work/err.txt"
status=$?
fail=0
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"
  fail=1
fi
if ! grep -Eq '^tesselo: fontdata\.dat: File not found in module TESSELO  at address [0-9A-F]{4}:[0-9A-F]{4}$' "$work/err.txt"; then
  echo "standard error lacks the report:"
  cat "$work/err.txt"
  fail=1
fi
if [ -s "$work/out.txt" ]; then
  echo "unexpected standard output:"
  cat "$work/out.txt"
  fail=1
fi
exit $fail
