#!/usr/bin/env bash
# The Windows zip and installer under Wine, in the wine prefix given (made when missing):
#   windows_install_test.sh ZIP SETUP.exe LINUX_BUILD WINE_RUN WINEPREFIX
# The zip unpacked and its program run headless from another folder; the installer run silently,
# then the installed program started as the Start menu starts it and tsl from the PATH in some
# other folder; the uninstaller run silently. What the Windows programs write is compared byte
# for byte with what the Linux build (LINUX_BUILD/tesselo and tsl) writes for the same session.
set -uo pipefail
if [[ $# -ne 5 ]]; then
  echo "usage: $0 ZIP SETUP.exe LINUX_BUILD WINE_RUN WINEPREFIX" >&2
  exit 2
fi
zip=$(realpath "$1")
setup=$(realpath "$2")
linux=$(realpath "$3")
wine_run=$(realpath "$4")
mkdir -p "$5"
export WINEPREFIX
WINEPREFIX=$(realpath "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Wine links the Windows user's Documents to the Unix home: a home of the test's own.
export HOME=$work/home
mkdir -p "$HOME"
# Long enough for Wine's first start in a new prefix on a busy machine; only a hang waits so long.
deadline=180

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

wine() {
  timeout "$deadline" "$wine_run" "$WINEPREFIX" "$@"
}

# Waits until every process in the prefix has ended (an uninstaller goes on in a copy of itself).
wine_idle() {
  timeout "$deadline" wineserver -w || fail "the wine prefix's programs did not end"
}

# The Windows path of a Unix path, on Wine's drive Z:.
on_z() {
  local p=${1//\//\\}
  printf 'Z:%s' "$p"
}

reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselo'

# The session both builds' programs go through (session.sh).
source "$(dirname "$0")/session.sh"
write_session "$work/session.txt"
session=$(on_z "$work/session.txt")

# What the Linux build leaves behind for the same session.
mkdir "$work/linux"
(cd "$work/linux" && env -u TESSELO_DATA TESSELO_HOST=headless TESSELO_SCRIPT="$work/session.txt" \
  "$linux/tesselo" /t soon >/dev/null 2>&1) || fail "the Linux tesselo failed the session"
[[ -s "$work/linux/house.tsl" ]] || fail "the Linux tesselo saved no house.tsl"

# The files a session left in DIR, compared with the Linux build's.
same_as_linux() {
  local dir=$1 what=$2 f
  for f in house.tsl screen.bin; do
    cmp -s "$dir/$f" "$work/linux/$f" || fail "$what: $f differs from the Linux build's"
  done
}

# --- The zip, unpacked into a folder of its own and run from another one.
mkdir -p "$work/zip" "$work/from-zip"
(cd "$work/zip" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
program_dir="$work/zip"
entries=("$work/zip"/*)
if [[ ${#entries[@]} -eq 1 && -d "${entries[0]}" ]]; then
  program_dir=${entries[0]}
fi
run_session "$work/from-zip" "$session" "$wine_run" "$WINEPREFIX" "$program_dir/tesselo.exe" ||
  fail "tesselo.exe from the zip failed: $(cat "$work/err.txt")"
same_as_linux "$work/from-zip" "the zip's tesselo.exe"
cmp -s "$work/from-zip/house.tsl" "$program_dir/data/soon.tsl" ||
  fail "house.tsl saved by the zip's program is not its sample tile"
[[ ! -e "$program_dir/house.tsl" ]] || fail "the zip's program saved beside itself"

# --- The installer, silently; the PATH as it was before, to compare after the uninstall.
path_before=$(reg_value "$environment" Path)
[[ -n "$path_before" ]] || fail "no system PATH in the new wine prefix"
wine "$setup" /S || fail "the installer failed"
wine_idle
inst="$WINEPREFIX/drive_c/Program Files/Tesselo"
(cd "$program_dir" && find . -type f -printf '%P\n'; printf '%s\n' tesselo-start.exe uninstall.exe) |
  LC_ALL=C sort >"$work/expected.txt"
(cd "$inst" 2>/dev/null && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$work/expected.txt" "$work/installed.txt" >"$work/diff.txt" ||
  fail "the installed files are not the zip's and the installer's own: $(cat "$work/diff.txt")"
while read -r f; do
  cmp -s "$program_dir/$f" "$inst/$f" || fail "the installed $f is not the zip's"
done < <(cd "$program_dir" && find . -type f -printf '%P\n')
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tesselo.lnk"
[[ -f "$menu" ]] || fail "no Start menu entry Tesselo.lnk for all users"
[[ "$(reg_value "$uninstall_key" UninstallString)" == '"C:\Program Files\Tesselo\uninstall.exe"' ]] ||
  fail "Add/Remove Programs has no uninstaller for Tesselo"
[[ "$(reg_value "$uninstall_key" DisplayName)" == Tesselo ]] ||
  fail "Add/Remove Programs does not name Tesselo"
[[ "$(reg_value "$environment" Path)" == "$path_before;C:\\Program Files\\Tesselo" ]] ||
  fail "the install folder is not added once to the system PATH: $(reg_value "$environment" Path)"

# Installed again over itself: the same files, the PATH entry still there once.
wine "$setup" /S || fail "the installer failed over an installation"
wine_idle
(cd "$inst" 2>/dev/null && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/installed.txt"
diff -u "$work/expected.txt" "$work/installed.txt" >"$work/diff.txt" ||
  fail "installed over itself, the files differ: $(cat "$work/diff.txt")"
[[ "$(reg_value "$environment" Path)" == "$path_before;C:\\Program Files\\Tesselo" ]] ||
  fail "installed over itself, the PATH is $(reg_value "$environment" Path)"

# As the Start menu starts it: the launcher, which starts the program in Documents\Tesselo.
run_session "$work" "$session" "$wine_run" "$WINEPREFIX" \
  'C:\Program Files\Tesselo\tesselo-start.exe' ||
  fail "the launcher failed: $(cat "$work/err.txt")"
wine_idle
documents=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -name Documents \
  ! -path '*/Public/*' | head -n 1)
tiles="$documents/Tesselo"
if [[ -d "$tiles" ]]; then
  same_as_linux "$tiles" "the installed program started by the Start menu's launcher"
else
  fail "the launcher made no Documents\\Tesselo"
fi
[[ ! -e "$work/house.tsl" && ! -e "$inst/house.tsl" ]] ||
  fail "the launcher's program saved outside Documents\\Tesselo"

# tsl from the PATH, in another folder, as a console user would run it.
mkdir "$work/tsl-windows" "$work/tsl-linux"
cp "$work/linux/house.tsl" "$work/tsl-windows/"
cp "$work/linux/house.tsl" "$work/tsl-linux/"
(cd "$work/tsl-windows" && wine cmd /c tsl png house.tsl --scale 2 >"$work/tsl.txt" 2>&1) ||
  fail "tsl from the PATH failed: $(cat "$work/tsl.txt")"
(cd "$work/tsl-linux" && "$linux/tsl" png house.tsl --scale 2 >/dev/null 2>&1) ||
  fail "the Linux tsl failed"
cmp -s "$work/tsl-windows/house.png" "$work/tsl-linux/house.png" ||
  fail "house.png from the installed tsl differs from the Linux tsl's"

# --- The uninstaller, silently: everything installed goes, a file of the user's stays, and so
# do the tiles in Documents\Tesselo.
# Meanwhile the PATH grew past the 1024 characters of NSIS' strings: the uninstaller still takes
# out its entry (a copy in other letters too), and only that.
echo "a tile of the user's" >"$inst/mine.tsl"
grown=""
for i in $(seq 1 60); do grown+=";C:\\Games\\Tool number $i\\bin"; done
[[ ${#grown} -gt 1100 ]] || fail "the grown PATH is only ${#grown} characters"
wine reg add "$environment" /v Path /t REG_EXPAND_SZ /f \
  /d "$path_before;C:\\Program Files\\Tesselo$grown;c:\\program files\\TESSELO" >/dev/null ||
  fail "cannot grow the system PATH"
path_before+=$grown
wine "$inst/uninstall.exe" /S || fail "the uninstaller failed"
wine_idle
left=$(cd "$inst" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[[ "$left" == "mine.tsl " ]] ||
  fail "after the uninstall the install folder holds '$left', not only the user's mine.tsl"
[[ ! -e "$menu" ]] || fail "the uninstaller left the Start menu entry"
[[ -z "$(reg_value "$uninstall_key" DisplayName)" ]] ||
  fail "the uninstaller left its Add/Remove Programs entry"
[[ "$(reg_value "$environment" Path)" == "$path_before" ]] ||
  fail "the system PATH is not as before the install but the grown part: $(reg_value "$environment" Path)"
[[ -f "$tiles/house.tsl" ]] || fail "the uninstaller removed the user's tiles in Documents\\Tesselo"
rm -f "$inst/mine.tsl"
rmdir "$inst" 2>/dev/null

if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: zip, installer, Start menu launcher, tsl on the PATH and uninstaller under Wine"
