#!/bin/sh
# Runs a Windows program under Wine in a wine prefix of its caller's own, quietly.
#   scripts/wine-run.sh WINEPREFIX PROGRAM.exe [ARGS...]
# The cross build names it as its emulator, with a prefix in the build tree. The prefix is made
# on first use, once, however many runs start together; Wine's offers to install Mono and Gecko
# are declined, as nothing here needs them, and it adds no menu entries to the desktop. The
# program's exit status is this script's.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 WINEPREFIX PROGRAM.exe [ARGS...]" >&2
  exit 2
fi
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
if command -v wine >/dev/null 2>&1; then
  wine=wine
elif command -v wine64 >/dev/null 2>&1; then
  wine=wine64
elif [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
  export WINELOADER=$wine
else
  echo "wine-run: no wine found (Debian: apt-get install wine wine64)" >&2
  exit 2
fi

ready="$WINEPREFIX/.ready"
if [ ! -f "$ready" ]; then
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot --init >"$WINEPREFIX/wineboot.log" 2>&1 || {
        cat "$WINEPREFIX/wineboot.log" >&2
        exit 1
      }
      : >"$ready"
    fi
  ) 9>"$WINEPREFIX/.lock"
fi
exec "$wine" "$@"
