#!/usr/bin/env bash
# Installs the build into a scratch root, as `make install DESTDIR=ROOT` does with the default
# prefix, for the checks of the installed files.
# Arguments: the build directory, the root to install into.
set -euo pipefail
build=$1
root=$2
rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr/local > "$root.log" 2>&1 || {
  cat "$root.log"
  exit 1
}
echo "installed into $root/usr/local"
