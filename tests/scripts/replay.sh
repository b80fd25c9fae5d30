#!/bin/bash
# Replays the long headless scripts in tests/replay/ and compares what each run leaves behind
# (every screen dump, tile, mask and .bas file, and the exit status) with the digests stored
# beside the script. A change that alters any of them, however small, fails here.
#   replay.sh TESSELO [BUILD]            compare
#   replay.sh --record TESSELO [BUILD]   store the digests of this build's runs
set -u
record=0
if [ "${1:-}" = "--record" ]; then
  record=1
  shift
fi
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")/../replay" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for script in "$here"/*.txt; do
  name=$(basename "$script" .txt)
  run=$work/$name
  mkdir "$run"
  args=$(sed -n 's/^# args: *//p' "$script" | head -n 1)
  # shellcheck disable=SC2086  # the args line is a command line of its own
  (cd "$run" && env -u TESSELO_DATA TESSELO_HOST=headless TESSELO_SCRIPT="$script" \
    "$exe" $args >"$work/$name.out" 2>"$work/$name.err")
  status=$?
  {
    echo "status $status"
    (cd "$run" && find . -type f | sort | sed 's#^\./##' | while read -r f; do
      echo "$(sha256sum "$f" | cut -d' ' -f1) $f"
    done)
    echo "stdout $(sha256sum <"$work/$name.out" | cut -d' ' -f1)"
    echo "stderr $(sha256sum <"$work/$name.err" | cut -d' ' -f1)"
  } >"$work/$name.got"
  if [ "$record" -eq 1 ]; then
    cp "$work/$name.got" "$here/$name.sha256"
    echo "recorded $name"
  elif ! diff -u "$here/$name.sha256" "$work/$name.got"; then
    echo "replay of $name differs from tests/replay/$name.sha256"
    fail=1
  fi
done
exit $fail
