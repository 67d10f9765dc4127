#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it: lintian without errors, the
# files a desktop and the system look for, the program run from the unpacked package (so it
# finds its data set and its private library from where it is installed), and the udev rules
# against config.xml.
#
#   check_deb.sh <build folder> <source folder>
set -euo pipefail

# The line to flip when the main window lands: "pages" expects `--render-pages` to write the
# pages as PNG files; "needs-window" expects what the program answers without its window.
render_pages_expect=pages

build=$1
source=$2
work=$build/package-test

for tool in cpack lintian dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli python3 readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/bootstrap installs it)"
    exit 77
  fi
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 0700 "$work/runtime"

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
debs=("$work"/out/tervane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack wrote no single tervane_*.deb"
deb=${debs[0]}
version=$(python3 -c 'import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).find("software").get("version"))' "$source/install/config.xml")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not config.xml's $version"
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
# The updates' signatures are checked with libsodium, which shlibdeps must have found.
dpkg-deb -f "$deb" Depends | grep -q 'libsodium23' || fail "the package does not depend on libsodium23"
# The HTTP helper's requests go through libcurl.
dpkg-deb -f "$deb" Depends | grep -q 'libcurl' || fail "the package does not depend on libcurl"

echo "== lintian"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian reports errors"

echo "== unpacked into $work/root"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
root=$work/root
for path in \
  usr/bin/tervane usr/lib/tervane/tervane usr/lib/tervane/libqorui.so usr/lib/tervane/tervane-fetch \
  usr/share/applications/org.tervane.Tervane.desktop \
  usr/share/metainfo/org.tervane.Tervane.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/tervane.svg \
  usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tervane.png \
  usr/share/man/man1/tervane.1.gz usr/share/doc/tervane/copyright usr/share/doc/tervane/changelog.gz \
  usr/lib/udev/rules.d/70-tervane.rules usr/lib/modules-load.d/tervane.conf \
  usr/lib/tervane/installed-by-package-manager \
  usr/share/gnome-shell/extensions/tervane-focus@tervane.org/{extension.js,metadata.json} \
  usr/share/tervane/kwin/tervane-focus/{metadata.json,contents/code/main.js}; do
  [ -e "$root/$path" ] || fail "the package has no /$path"
done
[ ! -e "$root/usr/lib/tervane/driver/install.sh" ] || fail "the package ships the pkexec install script"
grep -q "SIL-OFL-1.1" "$root/usr/share/doc/tervane/copyright" || fail "copyright names no font licence"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] && sh -n "$work/control/$script" || fail "$script is missing or broken"
done
desktop-file-validate "$root/usr/share/applications/org.tervane.Tervane.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

echo "== device access"
python3 "$source/tests/package/check_installed_rules.py" "$source/install/config.xml" \
  "$root/usr/lib/udev/rules.d/70-tervane.rules" "$root/usr/lib/modules-load.d/tervane.conf" ||
  fail "the installed rules do not match config.xml"

echo "== the installed program"
# The font is a link into fonts-liberation2, a dependency: the unpacked root gets it as an
# installed system would.
font=$(readlink "$root/usr/share/tervane/font/Arial.ttf")
mkdir -p "$(dirname "$root/usr/share/tervane/font/$font")"
ln -s /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "$root/usr/share/tervane/font/$font"
for entry in config.xml layouts language skins font font/Arial.ttf kwin/tervane-focus/contents/code/main.js; do
  [ -e "$root/usr/lib/tervane/$entry" ] || fail "/usr/lib/tervane/$entry does not lead to the data set"
done
readelf -d "$root/usr/lib/tervane/tervane" | grep -q 'RUNPATH.*\[\$ORIGIN\]' || fail "RUNPATH is not \$ORIGIN"
if readelf -d "$root/usr/lib/tervane/libqorui.so" | grep -qE 'RPATH|RUNPATH'; then
  fail "libqorui.so keeps a library search path"
fi
# ldd takes $ORIGIN from the path it is given; a start through the link takes the real one.
qorui=$(ldd "$root/usr/lib/tervane/tervane" | awk '$1 == "libqorui.so" { print $3 }')
[ "$qorui" = "$root/usr/lib/tervane/libqorui.so" ] || fail "libqorui.so resolves to '$qorui'"

run() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    "$root/usr/bin/tervane" "$@"
}
# The HTTP helper answers a request to a closed port with its frames: ready, then the end with
# "no connection" (kOpenFailed).
frames=$(env -i PATH=/usr/bin:/bin "$root/usr/lib/tervane/tervane-fetch" http://127.0.0.1:1/ |
         od -An -tx1 | tr -d ' \n')
[ "$frames" = 5200000000450000000103 ] || fail "tervane-fetch answered '$frames'"

out=$(run --version) || fail "tervane --version failed"
[ "$out" = "Tervane $version" ] || fail "tervane --version printed '$out'"
echo "tervane --version: $out"

status=0
run --render-pages "$work/pages" >"$work/render.out" 2>"$work/render.err" || status=$?
case $render_pages_expect in
  pages)
    [ $status -eq 0 ] || { cat "$work/render.err"; fail "--render-pages ended with $status"; }
    pngs=("$work"/pages/*.png)
    [ -f "${pngs[0]}" ] || fail "--render-pages wrote no PNG"
    for png in "${pngs[@]}"; do
      file -b "$png" | grep -q '^PNG image data' || fail "$png is not a PNG"
    done
    echo "tervane --render-pages: ${#pngs[@]} pages"
    ;;
  needs-window)
    [ $status -eq 1 ] && grep -q "needs the main window" "$work/render.err" ||
      { cat "$work/render.err"; fail "--render-pages answered $status, not 'needs the main window'"; }
    echo "tervane --render-pages: $(cat "$work/render.err")"
    ;;
esac

echo "package checks passed"
