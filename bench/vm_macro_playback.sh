#!/usr/bin/env bash
# Runs bench_macro_playback in the test VM, where the worker plays macros through the program's
# real uinput device and their kernel timestamps are read back.
#
#   bench/vm_macro_playback.sh [build dir] [records] [passes]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tests/vm/run_in_vm.sh" "$build/vm-cache" macro_playback \
  "$build/bin/bench_macro_playback" "${2:-200}" "${3:-10}"
