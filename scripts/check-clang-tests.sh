#!/usr/bin/env bash
# Compiles every test source with clang (warnings as errors, syntax only: nothing is built or
# run), so the suites build with clang as well as with gcc.
#   scripts/check-clang-tests.sh [BUILD_DIR] [JOBS]      (defaults: build-clang, all cores)
set -eu

build=${1:-build-clang}
jobs=${2:-$(nproc)}
source_dir=$(pwd)

# Configured each time, so test files added since are in the list.
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -DTESSELO_BENCH=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 2; }

# One command a line: each test source's compile command, without its outputs.
commands=$(python3 - "$build/compile_commands.json" "$source_dir/tests/" <<'PY'
import json, shlex, sys
entries, tests = json.load(open(sys.argv[1])), sys.argv[2]
for e in entries:
    if not e["file"].startswith(tests):
        continue
    args, out, skip = shlex.split(e["command"]), [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT"):
            skip = True
        elif a not in ("-c", "-MD"):
            out.append(a)
    print("cd %s && %s -fsyntax-only" % (shlex.quote(e["directory"]), shlex.join(out)))
PY
)
count=$(printf '%s\n' "$commands" | grep -c .)
if printf '%s\n' "$commands" | xargs -P "$jobs" -d '\n' -I{} sh -c '{}'; then
  echo "check-clang-tests: $count test sources compile with clang"
else
  echo "check-clang-tests: test sources that do not compile with clang, above" >&2
  exit 1
fi
