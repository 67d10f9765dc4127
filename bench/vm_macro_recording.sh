#!/usr/bin/env bash
# Runs bench_macro_recording in the test VM, where the key filter records a uinput keyboard.
#
#   bench/vm_macro_recording.sh [build dir] [samples]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
samples=${2:-1000}
"$root/tests/vm/run_in_vm.sh" "$build/vm-cache" macro_recording \
  "$build/bin/bench_macro_recording" "$samples"
