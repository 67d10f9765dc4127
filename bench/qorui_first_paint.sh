#!/usr/bin/env bash
# Start to first painted frame of the 1280 x 720 key page mock on the GTK host
# against a bare GTK window, runs alternating in one private Xvfb. Prints the
# medians (and the minimum) of the wall time from exec to the end of the first
# draw, the CPU time of the process by then (all threads), the RSS, and the
# ratios to the bare window. With a second bin folder (an older build), its
# mock runs in the same rounds, for a before/after on equal terms.
#   bench/qorui_first_paint.sh [build/bin] [runs] [older/bin]
set -euo pipefail
bin=${1:-build/bin}
runs=${2:-21}
before=${3:-}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }

display=""
for n in $(seq 161 230); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number"; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
out=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$out"' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

run() {  # program args... -> "wall_us rss_kb cpu_us"
  local start line
  start=$(date +%s%N)
  line=$("$@" | grep '^first-frame')
  read -r _ t _ rss _ cpu <<<"$line"
  echo "$(( (t - start) / 1000 )) $rss $cpu"
}

for _ in $(seq "$runs"); do
  run "$bin/bench_qorui_bare_window" >>"$out/bare"
  run "$bin/bench_qorui_first_paint" --gtk >>"$out/mock"
  [ -z "$before" ] || run "$before/bench_qorui_first_paint" --gtk >>"$out/before"
done

med() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
col() { cut -d' ' -f"$2" "$1"; }  # file column
summary() {  # file label
  awk -v label="$2" -v w="$(col "$1" 1 | med)" -v lo="$(col "$1" 1 | sort -n | head -1)" \
      -v c="$(col "$1" 3 | med)" -v r="$(col "$1" 2 | med)" \
      -v bw="$(col "$out/bare" 1 | med)" -v bc="$(col "$out/bare" 3 | med)" \
      'BEGIN {printf "%s wall median %6.1f ms (min %6.1f), CPU median %6.1f ms, RSS %3.0f MB;" \
                     " ratio to bare: wall %.2f, CPU %.2f\n",
              label, w / 1000, lo / 1000, c / 1000, r / 1024, w / bw, c / bc}'
}
echo "runs: $runs each, load average $(cut -d' ' -f1-3 /proc/loadavg)"
summary "$out/bare" "bare GTK window:"
summary "$out/mock" "key page mock:  "
[ -z "$before" ] || summary "$out/before" "mock, before:   "
