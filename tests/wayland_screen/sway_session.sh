#!/usr/bin/env bash
# Runs a command inside a headless Wayland desktop of its own: sway with no GPU
# and no X server under a red background, PipeWire and WirePlumber, and the
# desktop portal, all on a private session bus.
#
#   sway_session.sh PORTAL-BACK-END COMMAND [ARGS...]
#
# The portal's screen cast back end is PORTAL-BACK-END (the tests'
# fake_screencast_portal, with the arguments in $TERVANE_FAKE_PORTAL_ARGS):
# xdg-desktop-portal-wlr 0.7 cannot stream from sway's software renderer (it
# refuses to start a cast without a GPU buffer format).
#
# sway refuses to run as root, so as root the desktop and the command run as
# the unprivileged user tervane-wl (made here when missing); as anyone else,
# as that user. The command sees WAYLAND_DISPLAY, SWAYSOCK, the session bus,
# TERVANE_SWAY_SESSION=1 and TERVANE_SWAY_CHOOSER: a file whose first line
# answers the portal's question (an output name, or "refuse"); the back end
# adds a line to TERVANE_SWAY_CHOOSER.log each time it asks. The process ids of
# sway and the back end are in TERVANE_SWAY_PID and TERVANE_PORTAL_BACK_END_PID
# (for the benchmark, which counts their CPU time). Exits with the
# command's status, or 77 (skipped) with the reason when a piece is missing.
# Everything it starts is stopped before it returns.
set -euo pipefail

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

readonly kUser=tervane-wl
readonly kPortal=/usr/libexec/xdg-desktop-portal
readonly kOutput=HEADLESS-1

case "${1:-}" in
  --desktop) ;;   # as the user, a bus to be made
  --session) ;;   # as the user, on the private bus
  "" | -*) echo "usage: $0 PORTAL-BACK-END COMMAND [ARGS...]" >&2; exit 2 ;;
  *)
    [ $# -ge 2 ] || { echo "usage: $0 PORTAL-BACK-END COMMAND [ARGS...]" >&2; exit 2; }
    for program in sway swaybg swaymsg grim pipewire wireplumber dbus-run-session gdbus setpriv; do
      command -v "$program" >/dev/null || skip "$program is not installed (scripts/bootstrap installs it)"
    done
    [ -x "$kPortal" ] || skip "$kPortal is not installed (scripts/bootstrap installs it)"
    self=$(readlink -f "$0")
    if [ "$(id -u)" -ne 0 ]; then
      exec "$self" --desktop "$@"
    fi
    if ! id -u "$kUser" >/dev/null 2>&1; then
      # Another test may make the user at the same moment; either way it is there after.
      useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$kUser" 2>/dev/null || id -u "$kUser" >/dev/null 2>&1 ||
        skip "the user $kUser could not be made"
    fi
    as_user=(setpriv --reuid "$kUser" --regid "$kUser" --init-groups)
    for program in "$self" "$1" "$2"; do
      "${as_user[@]}" test -x "$program" ||
        skip "$kUser may not run $program (every folder above it must be readable by others)"
    done
    exec "${as_user[@]}" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      TERVANE_FAKE_PORTAL_ARGS="${TERVANE_FAKE_PORTAL_ARGS:-}" "$self" --desktop "$@"
    ;;
esac

phase=$1
shift

if [ "$phase" = --desktop ]; then
  dir=$(mktemp -d /tmp/tervane-sway.XXXXXX)
  mkdir -m 0700 "$dir/run"
  mkdir -p "$dir/home/.config" "$dir/portals"
  # What the bus starts by itself (the document portal, the permission store) lives here too.
  export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/home/.config
  export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland XDG_DESKTOP_PORTAL_DIR=$dir/portals
  status=0
  dbus-run-session -- "$(readlink -f "$0")" --session "$dir" "$@" || status=$?
  rm -rf "$dir"
  exit "$status"
fi

# --session DIR PORTAL-BACK-END COMMAND...: the bus is there; start the desktop on it.
dir=$1
back_end=$2
shift 2

chooser=$dir/chooser
echo "$kOutput" > "$chooser"
cat > "$XDG_DESKTOP_PORTAL_DIR/tervane-test.portal" <<EOF
[portal]
DBusName=org.freedesktop.impl.portal.desktop.tervane_test
Interfaces=org.freedesktop.impl.portal.ScreenCast;
UseIn=sway
EOF
cat > "$dir/sway.conf" <<EOF
output $kOutput resolution 1280x720
output * bg #ff0000 solid_color
xwayland disable
EOF

pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT

show_logs() {
  local log
  for log in "$dir"/*.log; do
    echo "--- $(basename "$log")" >&2
    tail -n 20 "$log" >&2
  done
}

# Waits up to five seconds for a command to succeed.
wait_for() {
  local i
  for i in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

on_bus() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

socket_in_runtime() { ls "$XDG_RUNTIME_DIR" | grep -m 1 -E "^$1\$"; }

pipewire > "$dir/pipewire.log" 2>&1 &
pids+=($!)
# The session manager gives up at once when the server's socket is not there yet, and without
# it no stream is ever linked: on a loaded machine it would start first.
if ! wait_for socket_in_runtime 'pipewire-0'; then
  show_logs
  echo "pipewire did not start" >&2
  exit 1
fi
wireplumber > "$dir/wireplumber.log" 2>&1 &
pids+=($!)
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$dir/sway.conf" > "$dir/sway.log" 2>&1 &
pids+=($!)
sway_pid=$!

if ! wait_for socket_in_runtime 'wayland-[0-9]+' || ! wait_for socket_in_runtime 'sway-ipc\..*\.sock'; then
  show_logs
  echo "sway did not start" >&2
  exit 1
fi
WAYLAND_DISPLAY=$(socket_in_runtime 'wayland-[0-9]+')
SWAYSOCK=$XDG_RUNTIME_DIR/$(socket_in_runtime 'sway-ipc\..*\.sock')
export WAYLAND_DISPLAY SWAYSOCK

# Each is asked for only once it is there: asked before, the bus would start another.
# shellcheck disable=SC2086 # the back end's arguments are words
TERVANE_SWAY_CHOOSER=$chooser "$back_end" ${TERVANE_FAKE_PORTAL_ARGS:-} \
  > "$dir/portal-back-end.log" 2>&1 &
pids+=($!)
back_end_pid=$!
wait_for on_bus org.freedesktop.impl.portal.desktop.tervane_test || true
"$kPortal" > "$dir/portal.log" 2>&1 &
pids+=($!)
wait_for on_bus org.freedesktop.portal.Desktop || true
screencast_offered() {
  gdbus introspect --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop | grep -q 'interface org.freedesktop.portal.ScreenCast'
}
if ! wait_for screencast_offered || ! wait_for swaymsg -t get_outputs; then
  show_logs
  echo "the portal offers no screen cast" >&2
  exit 1
fi

status=0
TERVANE_SWAY_SESSION=1 TERVANE_SWAY_CHOOSER=$chooser TERVANE_SWAY_PID=$sway_pid \
  TERVANE_PORTAL_BACK_END_PID=$back_end_pid "$@" || status=$?
[ "$status" -eq 0 ] || show_logs
exit "$status"
