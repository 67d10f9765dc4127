#!/usr/bin/env bash
# `cmake --install` into a prefix of no special meaning: the program started through
# <prefix>/bin/tervane finds its data set and its library there, with the font copied and the
# pkexec install script beside it (no system rules apply outside /usr).
#
#   check_prefix_install.sh <build folder>
set -euo pipefail

build=$1
work=$build/prefix-install-test
prefix=$work/some/prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 0700 "$work/runtime"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install"
}

for entry in config.xml layouts/tervane_k201.xml language/1033.lan skins/theme1/Tervane.png \
  kwin/tervane-focus/contents/code/main.js; do
  [ -f "$prefix/lib/tervane/$entry" ] || fail "lib/tervane/$entry does not lead to the data set"
done
[ -f "$prefix/lib/tervane/font/Arial.ttf" ] && [ ! -L "$prefix/share/tervane/font/Arial.ttf" ] ||
  fail "the font is not copied"
[ -x "$prefix/lib/tervane/driver/install.sh" ] || fail "the driver install script is missing"
[ -x "$prefix/lib/tervane/tervane-fetch" ] || fail "the HTTP helper is missing"
[ -f "$prefix/share/applications/org.tervane.Tervane.desktop" ] || fail "no desktop entry"
# Installed by hand, the program updates itself: only the Debian package leaves the marker.
[ ! -e "$prefix/lib/tervane/installed-by-package-manager" ] || fail "the package's marker is installed"
[ -f "$prefix/share/gnome-shell/extensions/tervane-focus@tervane.org/extension.js" ] ||
  fail "no GNOME Shell extension"

qorui=$(ldd "$prefix/lib/tervane/tervane" | awk '$1 == "libqorui.so" { print $3 }')
[ "$qorui" = "$prefix/lib/tervane/libqorui.so" ] || fail "libqorui.so resolves to '$qorui'"
out=$(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  "$prefix/bin/tervane" --version) || fail "tervane --version failed"
[[ $out == "Tervane "* ]] || fail "tervane --version printed '$out'"
echo "$prefix/bin/tervane --version: $out"
echo "prefix install checks passed"
