# Helpers to drive Tinvar in a private Xvfb with xdotool, shared by the end-to-end test and
# the screenshot script. The caller sets: binary (the program), work (a scratch folder).
# Every wait is for a condition, polled, with a deadline; nothing sleeps a fixed time.

xvfb_pid="" app_pid=""

stop_all() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

fail() {
  echo "FAIL: $*" >&2
  [ -n "${app_pid:-}" ] && [ -n "${DISPLAY:-}" ] && describe_windows >&2
  [ -s "$work/tinvar.log" ] && { echo "-- the program printed:" >&2; tail -n 30 "$work/tinvar.log" >&2; }
  [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null &&
    cp "$work/failure.png" /tmp/tinvar-e2e-failure.png && echo "screen saved in /tmp/tinvar-e2e-failure.png" >&2
  exit 1
}

# Runs the command until it succeeds, for at most SECONDS (30 by default: a sanitizer build
# is slow); fails when it never does.
wait_until() {
  local seconds=30
  if [[ $1 =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

start_x_server() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display <&3 || fail "Xvfb did not start"
  export DISPLAY=":$display"
}

# The id of a visible window whose whole title matches, if there is one.
find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(find_window "$1")" ]; }
window_gone() { ! window_shown "$1"; }

# Waits for a window whose whole title matches, and prints its id.
wait_window() {
  wait_until window_shown "$1" && find_window "$1"
}

# How many windows of the program are on screen: the main window, plus any open menu or
# dialog.
# None found is a count of 0, not a failure that would end the script (pipefail).
program_windows() { { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true; } | wc -l; }
more_windows_than() { [ "$(program_windows)" -gt "$1" ]; }
# The program's windows on the screen, one id a line, in order.
program_window_ids() { { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true; } | sort; }
main_listed() { program_window_ids | grep -qxF "$main_window"; }
# The program's windows on the screen that were not among the ids given.
new_windows() { comm -13 <(echo "$1") <(program_window_ids); }
# What each of the program's windows on the screen is, for a failure's report.
describe_windows() {
  local w
  echo "-- the program's windows on the screen:"
  for w in $(program_window_ids); do
    echo "$w: '$(xdotool getwindowname "$w" 2>/dev/null)'" \
      "$(xwininfo -id "$w" 2>/dev/null | grep -E 'Absolute|Width|Height' | tr -s ' \n' ' ')" \
      "$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null)"
  done
}

program_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
window_or_exit() { window_shown "$1" || program_gone; }

# Starts the program and waits for its main window. An X server here refuses a connection
# now and then, to the program's own look at the display or to Qt's connection just after it;
# the program then says so (or Qt does, and aborts), and the server and the program are started
# again, once, saying so. Every other failure to start is a failure.
start_tinvar() {
  local attempt
  # The program runs in a folder of its own: a name a dialog got wrong lands there, never in
  # the caller's folder.
  mkdir -p "$work/cwd"
  for attempt in 1 2; do
    (cd "$work/cwd" && exec env XDG_CONFIG_HOME="$work/config" "$binary" "$@") >"$work/tinvar.log" 2>&1 &
    app_pid=$!
    wait_until window_or_exit "Tinvar.*"
    main_window=$(find_window "Tinvar.*" || true)
    [ -n "$main_window" ] && break
    if [ "$attempt" -eq 1 ] && program_gone && grep -qE "cannot open the display|could not connect to display" "$work/tinvar.log"; then
      echo "retried: the X server refused the program ($(head -n 1 "$work/tinvar.log")); starting both again" >&2
      kill "$xvfb_pid" 2>/dev/null
      start_x_server
      continue
    fi
    fail "the main window did not appear"
  done
  # Found by its title, the window may not yet be listed as the program's: counted before it
  # is, it would be taken for the first menu opened.
  wait_until 10 main_listed || fail "the main window is not listed as the program's"
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  # The client area is 554 pixels high; the menu bar takes the rest.
  client_x=$X client_y=$((Y + HEIGHT - 554))
  window_x=$X window_y=$Y
}

focus_main() { xdotool windowfocus --sync "$main_window"; }

# Clicks at a position of the main window's client area. X delivers the program's input in
# order, so a click needs no pause before the next one.
client_click() {
  focus_main
  xdotool mousemove $((client_x + $1)) $((client_y + $2)) click "${3:-1}"
}

# Sends keys to the main window, e.g. ctrl+z.
main_keys() {
  focus_main
  xdotool key "$@"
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
  wait_until 10 window_gone "Select Color" || fail "the colour dialog did not take $1"
}

# Chooses item number N (1 = first) of the menu whose title starts at offset DX of the bar.
menu_item() {
  local dx=$1 n=$2 before
  focus_main
  before=$(program_windows)
  xdotool mousemove $((window_x + dx)) $((window_y + 8)) click 1
  wait_until 10 more_windows_than "$before" || fail "the menu at $dx did not open"
  for ((k = 0; k < n; k++)); do xdotool key Down; done
  xdotool key Return
}
file_menu() { menu_item 15 "$1"; }

# Chooses in the View menu the submenu N items down (1 = the first), and in it the item K
# below its first (0 = the first).
view_submenu_item() {
  local n=$1 k=$2 before i
  focus_main
  before=$(program_windows)
  xdotool mousemove $((window_x + 93)) $((window_y + 8)) click 1
  wait_until 10 more_windows_than "$before" || fail "the View menu did not open"
  for ((i = 0; i < n; i++)); do xdotool key Down; done
  xdotool key Right
  wait_until 10 more_windows_than $((before + 1)) || fail "the submenu $n of View did not open"
  for ((i = 0; i < k; i++)); do xdotool key Down; done
  xdotool key Return
}

# The text of the focused field, copied through the clipboard: a marker is put there first,
# so that what is read is the field's copy, not what the clipboard held before.
clipboard_changed() { [ "$(timeout 2 xclip -selection clipboard -o 2>/dev/null)" != "$1" ]; }
field_text() {
  local marker="tinvar-e2e-marker-$RANDOM"
  printf '%s' "$marker" | xclip -selection clipboard -i
  xdotool key ctrl+a ctrl+c
  wait_until 5 clipboard_changed "$marker" || return 1
  timeout 2 xclip -selection clipboard -o
}

# Answers the file dialog titled TITLE with PATH. The pointer is moved away first, so that
# the name field's completer list never has an entry under it, and the name is checked
# before every Return: a completion taken instead of the name typed fails here.
answer_file_dialog() {
  local title=$1 path=$2 dialog name
  dialog=$(wait_window "$title")
  [ -n "$dialog" ] || fail "no '$title' dialog"
  xdotool mousemove 1023 767
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 5 "$path"
  # The completer's list, when it shows, takes the first Return and closes.
  for _ in 1 2 3 4 5; do
    window_gone "$title" && return 0
    name=$(field_text) || fail "the '$title' dialog's name could not be read"
    [ "$name" = "$path" ] || fail "the '$title' dialog reads '$name', not $path"
    xdotool key Return
    wait_until 2 window_gone "$title" && return 0
  done
  fail "the '$title' dialog did not take $path"
}

# Opens PATH, whose name must differ from the file open now, so that the caption proves it.
open_file() {
  local caption
  caption="Tinvar $(basename "$1")"
  window_shown "$caption" && fail "test error: $caption is already open"
  file_menu 1
  answer_file_dialog "Open" "$1"
  [ -n "$(wait_window "$caption")" ] || fail "the caption does not name $(basename "$1")"
}

file_changed() { [ -s "$1" ] && ! cmp -s "$1" "$2"; }

# Answers with KEY (Return, its default button, when none is given) the box or question whose
# whole title matches, other than the main window, which may have the same title.
answer_question() {
  local box key=${2:-Return}
  other_window() {
    box=$({ xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } |
      grep -vxF "$main_window" | head -n 1)
    [ -n "$box" ]
  }
  wait_until 30 other_window "$1" || fail "no box titled '$1'"
  xdotool windowfocus --sync "$box"
  xdotool key "$key"
  gone() { ! xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qxF "$box"; }
  wait_until 10 gone "$1" || fail "the box titled '$1' did not close"
}

# Saves to PATH and waits until the file there holds new bytes.
save_file() {
  local before="$work/.before-save"
  if [ -e "$1" ]; then cp "$1" "$before"; else : >"$before"; fi
  file_menu 2
  answer_file_dialog "Save As" "$1"
  wait_until 10 file_changed "$1" "$before" || fail "nothing new was saved to $1"
}

# Saves to PATH and fails unless the saved file equals EXPECTED.
save_file_expecting() {
  save_file "$1"
  cmp "$2" "$1" || fail "$(basename "$1") differs from $(basename "$2")"
}
