#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while on its corpus and reports how many inputs
# each ran.
#   scripts/run-fuzzers.sh [BUILD_DIR] [SECONDS]      (defaults: build-fuzz, $FUZZ_SECONDS or 30)
# The seeds are written afresh by the build's tesselo-fuzz-corpus into BUILD_DIR/corpus/seeds;
# what the fuzzers find is kept in BUILD_DIR/corpus/found, so later runs start from it. A
# failing input is saved in BUILD_DIR/fuzz-artifacts and the script ends with status 1.
set -u

build=${1:-build-fuzz}
seconds=${2:-${FUZZ_SECONDS:-30}}
corpus="$build/corpus"
artifacts="$build/fuzz-artifacts"
summary="$build/fuzz-summary.txt"

if [ ! -x "$build/tesselo-fuzz-corpus" ]; then
  echo "run-fuzzers: no fuzz build in $build (make fuzz-smoke builds one)" >&2
  exit 2
fi
rm -rf "$corpus/seeds"
"$build/tesselo-fuzz-corpus" "$corpus/seeds" || exit 2
mkdir -p "$artifacts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

status=0
: > "$summary"
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus/found/$name"
  dict=()
  [ -f "$corpus/seeds/$name.dict" ] && dict=("-dict=$corpus/seeds/$name.dict")
  log="$build/$name.log"
  "$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "${dict[@]}" \
    "$corpus/found/$name" "$corpus/seeds/$name" > "$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$result" -eq 0 ]; then
    line="$name: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    line="$name: FAILED after ${runs:-?} inputs (exit $result), see $log and $artifacts"
    status=1
  fi
  echo "$line" | tee -a "$summary"
done
exit "$status"
