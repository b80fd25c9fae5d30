#!/usr/bin/env bash
# Checks of an installation made by install_setup.sh (DESTDIR=ROOT, prefix /usr/local).
# Arguments: the check, the root, the build directory. A tool a check needs that is missing
# fails the check: make test installs them all.
set -uo pipefail
check=$1
root=$2
build=$3
prefix=/usr/local
inst=$root$prefix
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
source "$source_dir/tests/packaging/session.sh"
write_session "$work/session.txt"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

need() {
  for tool in "$@"; do
    command -v "$tool" > /dev/null || {
      echo "FAIL: $tool is not installed (make test installs it)"
      exit 1
    }
  done
}

# The shipped files the program reads, as the source tree holds them.
shipped_files() {
  find "$source_dir/data" -maxdepth 1 -type f -printf '%f\n' | sort
}

check_layout() {
  local expected=(
    bin/tesselo bin/tsl libexec/tesselo/tesselo-desktop
    share/applications/tesselo.desktop share/metainfo/tesselo.metainfo.xml
    share/man/man1/tesselo.1.gz share/man/man1/tsl.1.gz
    share/doc/tesselo/copyright share/doc/tesselo/changelog.gz)
  for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/tesselo.png")
  done
  while read -r f; do expected+=("share/tesselo/$f"); done < <(shipped_files)
  printf '%s\n' "${expected[@]}" | sort > "$work/expected.txt"
  (cd "$inst" && find . -type f -printf '%P\n' | sort) > "$work/installed.txt"
  diff -u "$work/expected.txt" "$work/installed.txt" > "$work/diff.txt" ||
    fail "the installed files differ from the expected ones: $(cat "$work/diff.txt")"
  for program in bin/tesselo bin/tsl libexec/tesselo/tesselo-desktop; do
    [[ -x $inst/$program ]] || fail "$program is not executable"
  done
  while read -r f; do
    cmp -s "$source_dir/data/$f" "$inst/share/tesselo/$f" || fail "share/tesselo/$f is not data/$f"
  done < <(shipped_files)
  # Nothing but the programs may be executable, and nothing writable by others.
  local odd
  odd=$(cd "$inst" && find . -type f -perm /022 -printf '%P\n')
  [[ -z $odd ]] || fail "writable by group or others: $odd"
  odd=$(cd "$inst" && find share -type f -perm /111 -printf '%P\n')
  [[ -z $odd ]] || fail "executable data files: $odd"
}

# The installed program, started from a directory that has nothing to do with it, finds its font,
# palette and pictures (the screen is the one the build tree's program draws) and the sample tile,
# and saves the tile there. tsl finds its files the same way.
check_headless_run() {
  mkdir "$work/installed" "$work/built"
  run_session "$work/installed" "$work/session.txt" "$inst/bin/tesselo"
  local status=$?
  [[ $status -eq 0 ]] || fail "the installed tesselo ended with status $status: $(cat "$work/err.txt")"
  run_session "$work/built" "$work/session.txt" "$build/tesselo" ||
    fail "the built tesselo failed: $(cat "$work/err.txt")"
  cmp -s "$work/installed/screen.bin" "$work/built/screen.bin" ||
    fail "the installed program's screen differs from the built program's"
  cmp -s "$work/installed/house.tsl" "$inst/share/tesselo/soon.tsl" ||
    fail "house.tsl in the current directory is not the installed sample tile"
  [[ ! -e $inst/share/tesselo/house.tsl && ! -e $inst/bin/house.tsl ]] ||
    fail "the tile was saved into the installation"

  (cd "$work/installed" && env -u TESSELO_DATA "$inst/bin/tsl" png soon.tsl --scale 2) ||
    fail "the installed tsl could not draw the installed sample tile"
  [[ -s $work/installed/soon.png ]] || fail "tsl png wrote no soon.png in the current directory"
  (cd "$work/installed" && env -u TESSELO_DATA "$inst/bin/tsl" info house.tsl soon.tsl \
    > "$work/info.txt") || fail "tsl info failed: $(cat "$work/info.txt")"
}

# The desktop entry's launcher starts the program in ~/Tesselo, made on the first start.
check_launcher() {
  local exec_line launcher
  exec_line=$(sed -n 's/^Exec=//p' "$inst/share/applications/tesselo.desktop")
  launcher=$prefix/libexec/tesselo/tesselo-desktop
  [[ $exec_line == "$launcher" ]] || fail "Exec=$exec_line, expected Exec=$launcher"
  mkdir -p "$work/home" "$work/elsewhere"
  for start in first second; do
    (cd "$work/elsewhere" && env -u TESSELO_DATA HOME="$work/home" TESSELO_HOST=headless \
      TESSELO_SCRIPT="$work/session.txt" "$root$launcher" /t soon > /dev/null 2> "$work/err.txt") ||
      fail "the launcher failed on the $start start: $(cat "$work/err.txt")"
    cmp -s "$work/home/Tesselo/house.tsl" "$inst/share/tesselo/soon.tsl" ||
      fail "after the $start start ~/Tesselo/house.tsl is not the sample tile"
    rm -f "$work/home/Tesselo/house.tsl"
  done
  local stray
  stray=$(find "$work/elsewhere" "$work/home" -mindepth 1 -not -path "$work/home/Tesselo*")
  [[ -z $stray ]] || fail "files outside ~/Tesselo: $stray"
}

check_desktop_entry() {
  need desktop-file-validate
  local entry=$inst/share/applications/tesselo.desktop
  desktop-file-validate "$entry" > "$work/validate.txt" 2>&1 || fail "desktop-file-validate failed"
  [[ ! -s $work/validate.txt ]] || fail "desktop-file-validate: $(cat "$work/validate.txt")"
  local icon
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16 32 48 64 128 256; do
    [[ -f $inst/share/icons/hicolor/${size}x$size/apps/$icon.png ]] ||
      fail "no ${size}x$size icon named $icon"
  done
}

check_metainfo() {
  need appstreamcli file
  local metainfo=$inst/share/metainfo/tesselo.metainfo.xml
  appstreamcli validate --no-net "$metainfo" > "$work/validate.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/validate.txt")"
  grep -q '<launchable type="desktop-id">tesselo.desktop</launchable>' "$metainfo" ||
    fail "the metadata does not name the installed desktop entry"
  # The screenshot entries give the size of the guides' pictures, which they show.
  local size
  while read -r name width height; do
    size=$(file -b "$source_dir/docs/$name" | grep -o '[0-9]* x [0-9]*')
    [[ $size == "$width x $height" ]] ||
      fail "the screenshot docs/$name is $size, the metadata says $width x $height"
  done < <(sed -n 's#.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/docs/\([^<]*\)</image>.*#\3 \1 \2#p' "$metainfo")
  grep -q '<image type="source"' "$metainfo" || fail "the metadata has no screenshot"
}

# Each page renders without a warning and tells of everything the programs offer.
check_man_pages() {
  need man groff
  local page text
  for page in tesselo tsl; do
    local file=$inst/share/man/man1/$page.1.gz
    zcat "$file" | groff -ww -z -man > "$work/groff.txt" 2>&1
    [[ ! -s $work/groff.txt ]] || fail "groff -ww on $page.1: $(cat "$work/groff.txt")"
    MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$file" > "$work/$page.txt" 2> "$work/man.txt" ||
      fail "man -l $page.1 failed"
    [[ ! -s $work/man.txt ]] || fail "man -l $page.1: $(cat "$work/man.txt")"
  done
  text=$work/tesselo.txt
  # Every switch the help text lists.
  : > "$work/empty.txt"
  (cd "$work" && TESSELO_HOST=headless TESSELO_SCRIPT=empty.txt "$inst/bin/tesselo" /? > help.txt) ||
    fail "tesselo /? failed"
  while read -r switch; do
    grep -qF -- "$switch" "$text" || fail "tesselo.1 does not tell of $switch"
  done < <(grep -o '^ *\(/[?a-z]*\)' "$work/help.txt" | tr -d ' ')
  # Every environment variable the program reads, and every step a script may hold.
  while read -r name; do
    grep -qw -- "$name" "$text" || fail "tesselo.1 does not tell of $name"
  done < <(grep -rhoE 'getenv\("TESSELO_[A-Z_]+"\)' "$source_dir/src" | sed 's/.*("\(.*\)")/\1/' |
    grep -v TRACE | sort -u)
  sed -n '/^HEADLESS SCRIPTS/,/^EXIT STATUS/p' "$text" > "$work/steps.txt"
  # The steps as the internals guide's table lists them.
  steps=$(sed -n '/^| step | meaning |/,/^$/p' "$source_dir/docs/internals.md" | grep -oE '`[a-z]+' |
    tr -d '`' | sort -u)
  [ -n "$steps" ] || fail "docs/internals.md has no table of script steps"
  while read -r step; do
    grep -qw -- "$step" "$work/steps.txt" || fail "tesselo.1 does not tell of the script step $step"
  done <<< "$steps"
  # Every tsl command and each of its options.
  text=$work/tsl.txt
  sed -n '/^COMMANDS/,/^EXIT STATUS/p' "$text" > "$work/commands.txt"
  while read -r command; do
    grep -qE "^ *tsl $command( |$)" "$work/commands.txt" ||
      fail "tsl.1 has no entry for tsl $command under COMMANDS"
    while read -r option; do
      grep -qF -- "$option" "$text" || fail "tsl.1 does not tell of tsl $command $option"
    done < <("$inst/bin/tsl" "$command" --help | grep -oE '(^| )--?[a-z][a-z-]*' | tr -d ' ' |
      sort -u)
  done < <("$inst/bin/tsl" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 {print $1}')
}

"check_$check"
if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s) in $check"
  exit 1
fi
echo "$check: ok"
