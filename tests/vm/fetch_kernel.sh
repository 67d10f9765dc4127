#!/usr/bin/env bash
# Extracts Debian's kernel and the five modules the VM tests load (hid, uhid, hid-generic,
# evdev, uinput) from Debian's kernel package into <cache dir>/kernel, once: a cache that has
# them is left as it is. The only step of the VM tests that needs Debian's archive, so
# scripts/test runs it before it cuts the tests off the network; run_in_vm.sh runs it too, for
# a VM test started on its own.
#
#   fetch_kernel.sh <cache dir>
#
# Exits 0 when the kernel is there, 77 (the tests' skip code) with the reason when it cannot be
# had.
set -euo pipefail

cache=$1
kernel=$cache/kernel
modules="hid/hid.ko hid/uhid.ko hid/hid-generic.ko input/evdev.ko input/misc/uinput.ko"

skip() {
  echo "SKIPPED: $*"
  exit 77
}

fetch_kernel() {
  local kpkg v tmp d f
  kpkg=$(apt-cache depends linux-image-amd64 2>/dev/null |
    awk '/Depends: linux-image-[0-9]/{print $2; exit}')
  if [ -z "$kpkg" ] && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    kpkg=$(apt-cache depends linux-image-amd64 2>/dev/null |
      awk '/Depends: linux-image-[0-9]/{print $2; exit}')
  fi
  [ -n "$kpkg" ] || skip "Debian's kernel package name is unknown (apt-cache depends linux-image-amd64)"
  v=${kpkg#linux-image-}
  tmp=$(mktemp -d "$cache/download.XXXXXX")
  (cd "$tmp" && apt-get download "$kpkg" >/dev/null 2>&1) ||
    { rm -rf "$tmp"; skip "cannot download $kpkg from Debian's archive"; }
  d=./lib/modules/$v/kernel/drivers
  local members=("./boot/vmlinuz-$v")
  for f in $modules; do members+=("$d/$f"); done
  dpkg-deb --fsys-tarfile "$tmp"/"${kpkg}"_*.deb | tar -x -C "$tmp" "${members[@]}"
  rm -rf "$kernel.new"
  mkdir -p "$kernel.new/mod"
  mv "$tmp/boot/vmlinuz-$v" "$kernel.new/vmlinuz"
  for f in $modules; do mv "$tmp/$d/$f" "$kernel.new/mod/"; done
  echo "$v" >"$kernel.new/version"
  rm -rf "$tmp" "$kernel"
  mv "$kernel.new" "$kernel"
}

mkdir -p "$cache"
# Parallel test runs share one download.
exec 9>"$cache/.lock"
flock 9
[ -f "$kernel/version" ] || fetch_kernel
