# Helpers to drive Tinvar in a private Xvfb with xdotool, shared by the end-to-end test and
# the screenshot script. The caller sets: binary (the program), work (a scratch folder).

xvfb_pid="" app_pid=""

stop_all() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/tinvar.log" ] && { echo "-- the program printed:" >&2; tail -n 30 "$work/tinvar.log" >&2; }
  [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null &&
    cp "$work/failure.png" /tmp/tinvar-e2e-failure.png && echo "screen saved in /tmp/tinvar-e2e-failure.png" >&2
  exit 1
}

start_x_server() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display <&3 || fail "Xvfb did not start"
  export DISPLAY=":$display"
}

# Waits (up to 30 s: a sanitizer build starts slowly) for a window whose whole title
# matches, and prints its id.
wait_window() {
  local deadline=$((SECONDS + 30)) id
  # Polled rather than 'search --sync', which gives up when a window it looks at vanishes
  # (a menu closing, say) while it searches.
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
}

window_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

start_tinvar() {
  "$binary" >"$work/tinvar.log" 2>&1 &
  app_pid=$!
  main_window=$(wait_window "Tinvar")
  [ -n "$main_window" ] || fail "the main window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  # The client area is 554 pixels high; the menu bar takes the rest.
  client_x=$X client_y=$((Y + HEIGHT - 554))
  window_x=$X window_y=$Y
}

# Clicks at a position of the main window's client area.
client_click() {
  focus_main
  xdotool mousemove $((client_x + $1)) $((client_y + $2)) click "${3:-1}"
  sleep 0.2
}

# Answers the colour dialog with an HTML colour such as #c86432.
answer_colour_dialog() {
  local dialog
  dialog=$(wait_window "Select Color")
  [ -n "$dialog" ] || fail "no colour dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key alt+h ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  for _ in $(seq 20); do window_gone "Select Color" && return 0; sleep 0.2; done
  fail "the colour dialog did not take $1"
}

focus_main() { xdotool windowfocus --sync "$main_window"; }

# Chooses item number N (1 = first) of the menu whose title starts at offset DX of the bar.
menu_item() {
  local dx=$1 n=$2
  focus_main
  xdotool mousemove $((window_x + dx)) $((window_y + 8)) click 1
  sleep 0.3
  for ((k = 0; k < n; k++)); do xdotool key Down; done
  xdotool key Return
}
file_menu() { menu_item 15 "$1"; }

# Answers the file dialog titled TITLE with PATH.
answer_file_dialog() {
  local title=$1 path=$2 dialog
  dialog=$(wait_window "$title")
  [ -n "$dialog" ] || fail "no '$title' dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 5 "$path"
  # The name field's completer may pop up and take the first Return.
  for _ in 1 2 3 4 5; do
    sleep 0.3
    xdotool key Return
    sleep 0.3
    window_gone "$title" && return 0
  done
  fail "the '$title' dialog did not take $path"
}

open_file() {
  file_menu 1
  answer_file_dialog "Open" "$1"
  [ -n "$(wait_window "Tinvar $(basename "$1")")" ] || fail "the caption does not name $(basename "$1")"
}

save_file() {
  file_menu 2
  answer_file_dialog "Save As" "$1"
  for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || fail "nothing was saved to $1"
}

