#!/usr/bin/env bash
# Runs bench_lighting_engines beside a private PulseAudio server and a 1920 x 1080
# Xvfb (bench/private_desktop.sh). Usage: bench/lighting_engines.sh [build/bin] [benchmark flags]
set -euo pipefail
bin=${1:-$(dirname "$0")/../build/bin}
shift || true
exec "$(dirname "$0")/private_desktop.sh" "$bin/bench_lighting_engines" "$@"
