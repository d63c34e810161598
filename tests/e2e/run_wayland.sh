#!/usr/bin/env bash
# Starts the real program in a Wayland session without X: a headless Weston, WAYLAND_DISPLAY
# set, DISPLAY and QT_QPA_PLATFORM not. The window has appeared when the compositor has
# configured the "Tinvar" top-level and the program has attached its first picture to it,
# as the Wayland protocol log (WAYLAND_DEBUG) of the program shows.
# Usage: run_wayland.sh TINVAR_BINARY
set -euo pipefail

binary=$(realpath "$1")
work=$(mktemp -d /tmp/tinvar-wayland-XXXXXX)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/run"
compositor=
program=
stop() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- weston:" >&2
  tail -20 "$work/weston.log" >&2 || true
  echo "--- the program:" >&2
  grep -v '^\[' "$work/program.log" | tail -20 >&2 || true
  exit 1
}

weston --backend=headless-backend.so --socket=tinvar-wayland --idle-time=0 \
  >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/tinvar-wayland" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/tinvar-wayland" ] || fail "weston did not start"

(cd "$work/run" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=tinvar-wayland \
  WAYLAND_DEBUG=1 "$binary") >"$work/program.log" 2>&1 &
program=$!
shown() {
  local log="$work/program.log"
  grep -q 'xdg_toplevel@[0-9]*\.set_title("Tinvar")' "$log" &&
    grep -q '^\[[0-9. ]*\] xdg_surface@[0-9]*\.configure' "$log" &&
    sed -n '/\] xdg_surface@[0-9]*\.configure/,$p' "$log" | grep -q 'wl_surface@[0-9]*\.attach(wl_buffer'
}
for _ in $(seq 150); do
  shown && break
  kill -0 "$program" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.1
done
shown || fail "no window appeared within 15 s"
kill -0 "$program" 2>/dev/null || fail "the program ended"
echo "ok: the window appears on Wayland without X"
