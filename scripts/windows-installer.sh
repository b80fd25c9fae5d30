#!/usr/bin/env bash
# Builds Tesselo's Windows installer from the Windows zip, with NSIS:
#   scripts/windows-installer.sh ZIP SETUP.exe VERSION [ICON.ico]
# The installer installs exactly the zip's files (and its Start menu launcher and uninstaller);
# the lists of what it installs and what its uninstaller removes are written here from the zip,
# so the two cannot drift apart. Quiet unless something fails.
set -euo pipefail

if [[ $# -lt 3 || $# -gt 4 ]]; then
  echo "usage: $0 ZIP SETUP.exe VERSION [ICON.ico]" >&2
  exit 2
fi
zip=$(realpath "$1")
out=$(realpath -m "$2")
version=$3
# The program's icon for the installer, its uninstaller and the launcher; NSIS' own without it.
icon=()
if [[ $# -eq 4 ]]; then
  icon=(-DICON="$(realpath "$4")")
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
nsis_dir="$(dirname "$here")/packaging/windows"

bash "$here/ensure-packages.sh" nsis cmake

fail() {
  echo "windows-installer: $*" >&2
  exit 1
}

[[ "$version" =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || fail "the version $version is not of the form N.N.N"
# Windows wants four numbers in a file's version.
vi_version=$version
while [[ $(tr -cd . <<<"$vi_version" | wc -c) -lt 3 ]]; do vi_version+=.0; done

stage="$out.stage"
rm -rf "$stage"
mkdir -p "$stage/files"
trap 'rm -rf "$stage"' EXIT
(cd "$stage/files" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
# The zip may hold its files in one folder of its own.
root="$stage/files"
entries=("$root"/*)
if [[ ${#entries[@]} -eq 1 && -d "${entries[0]}" ]]; then
  root=${entries[0]}
fi
for f in tesselo.exe tsl.exe; do
  [[ -f "$root/$f" ]] || fail "$zip has no $f"
done
for f in tesselo-start.exe uninstall.exe; do
  [[ ! -e "$root/$f" ]] || fail "$zip holds $f, which the installer makes itself"
done

# A name inside an NSIS string: $ is written $$ and " as $\".
nsis_text() {
  local s=${1//\$/\$\$}
  printf '%s' "${s//\"/\$\\\"}"
}

# The same name on Windows' side, in the install folder.
installed() {
  local s
  s=$(nsis_text "$1")
  # shellcheck disable=SC2016  # $INSTDIR is NSIS's
  printf '"$INSTDIR%s"' "${s:+\\${s//\//\\}}"
}

{
  (cd "$root" && find . -type d -printf '%P\n' | LC_ALL=C sort) | while read -r dir; do
    echo "SetOutPath $(installed "$dir")"
    (cd "$root" && find "./$dir" -mindepth 1 -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort) |
      while read -r f; do
        echo "File \"$(nsis_text "${dir:+$dir/}$f")\""
      done
  done
} >"$stage/install.nsh"
{
  (cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort) | while read -r f; do
    echo "Delete $(installed "$f")"
  done
  # The deepest folders first, so each is empty when its turn comes.
  (cd "$root" && find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort -r) | while read -r dir; do
    echo "RMDir $(installed "$dir")"
  done
} >"$stage/uninstall.nsh"
size_kb=$(du -sk "$root" | cut -f1)

makensis=(makensis -V2 -WX -NOCD)
(cd "$root" && "${makensis[@]}" "${icon[@]}" -DOUTFILE="$stage/tesselo-start.exe" \
  "$nsis_dir/tesselo-start.nsi") >"$stage/launcher.log" 2>&1 ||
  fail "makensis failed on tesselo-start.nsi: $(cat "$stage/launcher.log")"
(cd "$root" && "${makensis[@]}" "${icon[@]}" -DVERSION="$version" -DVI_VERSION="$vi_version" \
  -DOUTFILE="$out" -DINSTALL_LIST="$stage/install.nsh" -DUNINSTALL_LIST="$stage/uninstall.nsh" \
  -DLAUNCHER="$stage/tesselo-start.exe" -DSIZE_KB="$size_kb" "$nsis_dir/tesselo.nsi") \
  >"$stage/installer.log" 2>&1 || fail "makensis failed on tesselo.nsi: $(cat "$stage/installer.log")"
