#!/usr/bin/env bash
# Runs bench_wayland_screen inside the tests' sway desktop (tests/wayland_screen/sway_session.sh)
# three times: a 1920 x 1080 picture changing 20 times a second, streamed at the small size the
# program asks for and at full size (as a compositor that cannot scale sends it), and sway's
# still red screen. Usage: bench/wayland_screen.sh [build/bin] [repetitions]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build/bin}" && pwd)
repetitions=${2:-3}
run() {
  echo "== $1"
  TERVANE_FAKE_PORTAL_ARGS=$2 "$here/../tests/wayland_screen/sway_session.sh" \
    "$bin/fake_screencast_portal" "$bin/bench_wayland_screen" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
}
run "changing 20 times a second, streamed small" "--pattern 1920x1080"
run "changing 20 times a second, streamed at 1920 x 1080" "--pattern 1920x1080 --fixed-size"
run "sway's still screen" ""
