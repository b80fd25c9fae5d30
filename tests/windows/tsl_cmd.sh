#!/bin/bash
# tsl in cmd, typed as a Windows user types it (a batch file of the README's commands):
# wildcards that tsl expands itself, paths with "\" and a drive, and output redirected to a file,
# which must hold the very bytes -o writes. The files must be those the Linux tsl writes from the
# same commands in bash.
#   tsl_cmd.sh LINUX_TSL TSL_EXE WINE_RUN WINEPREFIX
set -u
linux_tsl=$(realpath "$1")
tsl_exe=$(realpath "$2")
wine_run=$(realpath "$3")
wine_prefix=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
problem() {
  echo "$*"
  fail=1
}

for side in linux windows; do
  mkdir -p "$work/$side/sub" "$work/$side/web"
  cp "$source_dir"/data/*.tsl "$source_dir"/data/tesselo.pal "$work/$side/"
  cp "$source_dir"/data/soon.tsl "$work/$side/sub/"
done

(
  cd "$work/linux" || exit 1
  t=$linux_tsl
  "$t" sheet tiles.png *.tsl --columns 4 --scale 3
  "$t" info *.tsl >info.txt
  "$t" bas *.tsl -o game.bas
  "$t" bas soon.tsl -o written.bas
  "$t" palette --format jasc -o written.pal
  "$t" png soon.tsl -o web/soon.png
  "$t" png web/../soon.tsl --scale 2 -o "$work/linux/web/big.png"
  "$t" png sub/soon.tsl
  "$t" slice tiles.png --size 20x20 --partial -o sub/sp >/dev/null
  "$t" info sub/*.tsl >subinfo.txt
) 2>"$work/linux.err"

cp "$tsl_exe" "$work/windows/tsl.exe"
printf '%s\r\n' '@echo off' \
  'tsl sheet tiles.png *.tsl --columns 4 --scale 3' \
  'tsl info *.tsl > info.txt' \
  'tsl bas *.tsl -o game.bas' \
  'tsl bas soon.tsl > redirected.bas' \
  'tsl bas soon.tsl -o written.bas' \
  'tsl palette --format jasc > redirected.pal' \
  'tsl palette --format jasc -o written.pal' \
  'tsl png soon.tsl -o web\soon.png' \
  'tsl png web\..\soon.tsl --scale 2 -o %CD%\web\big.png' \
  'tsl png sub\soon.tsl' \
  'tsl slice tiles.png --size 20x20 --partial -o sub\sp > nul' \
  'tsl info sub\*.tsl > subinfo.txt' \
  'tsl info "*.tsl" 2> quoted.txt' \
  'echo %ERRORLEVEL% > quoted_status.txt' >"$work/windows/run.bat"
# The batch file's own status is its last command's; what went wrong shows in the files.
(cd "$work/windows" && env -u TESSELO_DATA "$wine_run" "$wine_prefix" cmd /c run.bat) \
  >"$work/windows.out" 2>"$work/windows.err"

cd "$work" || exit 1
for f in tiles.png info.txt game.bas written.bas written.pal web/soon.png web/big.png \
  sub/soon.png sub/sp001.tsl sub/sp135.tsl; do
  if [ ! -s "linux/$f" ]; then
    problem "the Linux tsl wrote no $f: $(cat linux.err)"
  elif ! cmp -s "linux/$f" "windows/$f"; then
    problem "windows/$f is not the Linux tsl's $f"
  fi
done
# The folder before a pattern stays as it was typed.
[ -s linux/subinfo.txt ] && cmp -s linux/subinfo.txt <(tr '\\' / <windows/subinfo.txt) ||
  problem "tsl info sub\\*.tsl said: $(cat windows/subinfo.txt)"
for f in bas pal; do
  cmp -s "windows/written.$f" "windows/redirected.$f" ||
    problem "tsl ... > redirected.$f is not what -o writes: $(od -c "windows/redirected.$f" | head -3)"
done
grep -q '^tsl: \*\.tsl: ' windows/quoted.txt ||
  problem "a quoted \"*.tsl\" was not kept as it was: $(cat windows/quoted.txt)"
[ "$(tr -d '\r ' <windows/quoted_status.txt)" = 1 ] ||
  problem "tsl info \"*.tsl\" ended with status $(cat windows/quoted_status.txt), not 1"
if [ $fail != 0 ]; then
  echo "what tsl said in cmd:"
  tr -d '\r' <windows.err
else
  echo "ok: tsl in cmd expanded its wildcards, took \\ paths and wrote redirected output byte for byte"
fi
exit $fail
