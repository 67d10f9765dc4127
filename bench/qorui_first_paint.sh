#!/usr/bin/env bash
# Start to first painted frame of the 1280 x 720 key page mock on the GTK host
# against a bare GTK window, alternating runs in one private Xvfb; prints the
# medians, their ratio and the RSS at the first frame.
#   bench/qorui_first_paint.sh [build/bin] [runs]
set -euo pipefail
bin=${1:-build/bin}
runs=${2:-21}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }

display=""
for n in $(seq 161 230); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number"; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

run() {  # program args... -> "ms rss_kb"
  local start line
  start=$(date +%s%N)
  line=$("$@" | grep '^first-frame')
  read -r _ t _ rss <<<"$line"
  echo "$(( (t - start) / 1000 )) $rss"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >/tmp/qorui_fp_bare
: >/tmp/qorui_fp_mock
for _ in $(seq "$runs"); do
  run "$bin/bench_qorui_bare_window" >>/tmp/qorui_fp_bare
  run "$bin/bench_qorui_first_paint" --gtk >>/tmp/qorui_fp_mock
done
bare=$(cut -d' ' -f1 /tmp/qorui_fp_bare | median)
mock=$(cut -d' ' -f1 /tmp/qorui_fp_mock | median)
bare_rss=$(cut -d' ' -f2 /tmp/qorui_fp_bare | median)
mock_rss=$(cut -d' ' -f2 /tmp/qorui_fp_mock | median)
echo "runs: $runs each"
echo "bare GTK window: first frame $((bare / 1000)).$(printf %03d $((bare % 1000))) ms, RSS $((bare_rss / 1024)) MB"
echo "key page mock:   first frame $((mock / 1000)).$(printf %03d $((mock % 1000))) ms, RSS $((mock_rss / 1024)) MB"
awk -v m="$mock" -v b="$bare" 'BEGIN {printf "ratio: %.2f\n", m / b}'
