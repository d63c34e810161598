#!/usr/bin/env bash
# Drives the real Tinvar binary in a real X server (Xvfb) with xdotool, the way a user would:
# menus by mouse, dialogs by keyboard. Usage: run_e2e.sh TINVAR_BINARY
set -euo pipefail

binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d /tmp/tinvar-e2e-XXXXXX)
source "$here/xdriver.sh"
trap 'stop_all; rm -rf "$work"' EXIT

scenario_open_and_save() {
  "$here/../../scripts/make_sample_palette.sh" "$work/sample.col"
  open_file "$work/sample.col"
  save_file "$work/copy.col"
  cmp "$work/sample.col" "$work/copy.col" || fail "the saved copy differs from the file opened"
  echo "ok: open and save reproduce the file"
}

# Every entry set to (200, 100, 50): the file bytes 26 CB, 256 times.
scenario_one_colour_for_all() {
  cp "$work/sample.col" "$work/all.col"
  open_file "$work/all.col"
  client_click $((528 + 48)) $((8 + 12))   # Select all
  client_click $((528 + 48)) $((40 + 12))  # One color
  answer_colour_dialog "#c86432"
  save_file "$work/brick.col"
  for ((i = 0; i < 256; i++)); do printf '\x26\xcb'; done >"$work/expected.col"
  cmp "$work/expected.col" "$work/brick.col" || fail "One color on all entries saved other bytes"
  echo "ok: select all, one colour, save"
}

# Entries 20 and 30 of the sample have red 160 and 240; +10 % gives 176 and 264, held at 255:
# red fields 22 and 31, so the words B00B and F801, stored low byte first.
scenario_red_up_ten_percent() {
  cp "$work/sample.col" "$work/two.col"
  open_file "$work/two.col"
  for cell in 20 30; do client_click $((8 + 16 * cell + 6)) $((8 + 6)); done
  client_click $((528 + 48)) $((72 + 20))        # Change RGB channels
  for _ in $(seq 10); do
    client_click $((632 + 80)) $((24 + 4))       # the red box's up arrow
  done
  client_click $((528 + 48)) $((118 + 9))        # Apply
  save_file "$work/redder.col"
  cp "$work/sample.col" "$work/expected.col"
  printf '\x0b\xb0' | dd of="$work/expected.col" bs=1 seek=40 conv=notrunc status=none
  printf '\x01\xf8' | dd of="$work/expected.col" bs=1 seek=60 conv=notrunc status=none
  cmp "$work/expected.col" "$work/redder.col" || fail "the channel step saved other bytes"
  echo "ok: tick two, red +10 %, apply, save"
}

# One color on three entries, then Ctrl+Z brings the file's colours back and Ctrl+Shift+Z
# the new ones again: each saved and compared.
scenario_undo_and_redo() {
  cp "$work/sample.col" "$work/undo.col"
  open_file "$work/undo.col"
  for cell in 5 6 7; do client_click $((8 + 16 * cell + 6)) $((8 + 6)); done
  client_click $((528 + 48)) $((40 + 12))  # One color
  answer_colour_dialog "#c86432"
  main_keys ctrl+z
  save_file_expecting "$work/undone.col" "$work/sample.col"
  main_keys ctrl+shift+z
  cp "$work/sample.col" "$work/expected.col"
  printf '\x26\xcb\x26\xcb\x26\xcb' | dd of="$work/expected.col" bs=1 seek=10 conv=notrunc status=none
  save_file_expecting "$work/redone.col" "$work/expected.col"
  echo "ok: one colour, undo and redo by the keyboard, save"
}

# Entries 0, 1, 2 and 35 of the sample hold (0, 0, 248), (8, 0, 240), (16, 0, 232) and
# (24, 36, 224); an RGB gradient over them makes 1 and 2 (8, 12, 240) and (16, 24, 232):
# the words 087E and 10DD, stored low byte first.
scenario_gradient() {
  cp "$work/sample.col" "$work/ramp.col"
  open_file "$work/ramp.col"
  for cell in 0 1 2; do client_click $((8 + 16 * cell + 6)) $((8 + 6)); done
  client_click $((8 + 16 * 3 + 6)) $((8 + 16 + 6))
  main_keys ctrl+g                             # Edit > Gradient (RGB)
  cp "$work/sample.col" "$work/expected.col"
  printf '\x7e\x08\xdd\x10' | dd of="$work/expected.col" bs=1 seek=2 conv=notrunc status=none
  save_file_expecting "$work/ramped.col" "$work/expected.col"
  echo "ok: tick four, gradient, save"
}

# tinvar FILE opens the file at start, named in the title as File/Open names it.
scenario_file_on_the_command_line() {
  cp "$work/sample.col" "$work/given.col"
  (cd "$work/cwd" && exec "$binary" "$work/given.col") >"$work/second.log" 2>&1 &
  local second=$!
  local shown
  shown=$(wait_window "Tinvar given.col")
  kill "$second" 2>/dev/null || true
  [ -n "$shown" ] || fail "tinvar FILE did not show the file's name in the title"
  echo "ok: tinvar FILE opens the file"
}

# A GIMP palette saved for a display that stores BGR555 high byte first: imported, the
# encoding chosen in View > Encoding, saved as 256 entries of that display's words.
scenario_encoding_for_a_display() {
  { echo "GIMP Palette"; echo "255 0 0"; for _ in $(seq 255); do echo "0 0 0"; done; } >"$work/red.gpl"
  file_menu 4                                  # File > Import...
  answer_file_dialog "Open" "$work/red.gpl"
  [ -n "$(wait_window "Tinvar red\.gpl")" ] || fail "the GIMP palette was not imported"
  view_submenu_item 2 9                        # Encoding > BGR555, high byte first
  { printf '\x00\x1f'; head -c 510 /dev/zero; } >"$work/expected.col"
  save_file_expecting "$work/display.col" "$work/expected.col"
  echo "ok: a GIMP palette saved in BGR555, high byte first"
}

# A sprite sheet (the sample's own picture: pixel i has entry i) in View > Image preview;
# entry 0 edited in the main window; File > Export picture writes the picture with the
# edited colour, as the file holds it, in its colour table and in its first pixel; then
# Edit > Palette from picture takes the sheet's own colours back.
scenario_image_preview_and_export() {
  "$binary" convert --to png "$work/sample.col" "$work/sprites.png"
  cp "$work/sample.col" "$work/preview.col"
  open_file "$work/preview.col"
  menu_item 93 4                               # View > Image preview...
  answer_file_dialog "Open" "$work/sprites.png"
  [ -n "$(wait_window "Image preview - sprites\.png")" ] || fail "no preview of sprites.png"
  focus_main
  xdotool mousemove $((client_x + 8 + 6)) $((client_y + 8 + 6)) click --repeat 2 1  # edit entry 0
  answer_colour_dialog "#c86432"
  file_menu 8                                  # File > Export picture...
  answer_file_dialog "Save As" "$work/sprites-out.png"
  wait_until 10 test -s "$work/sprites-out.png" || fail "no picture was exported"
  "$binary" info "$work/sprites-out.png" >"$work/exported.txt"
  "$binary" info "$work/sample.col" >"$work/sample.txt"
  [ "$(head -n 1 "$work/exported.txt" | cut -f2-4)" = "$(printf '200\t100\t48')" ] ||
    fail "the exported colour table's entry 0: $(head -n 1 "$work/exported.txt")"
  cmp <(tail -n +2 "$work/exported.txt") <(tail -n +2 "$work/sample.txt") ||
    fail "the exported colour table's other entries differ from the palette"
  [ "$(convert "$work/sprites-out.png" rgb:- | head -c 3 | od -An -tx1 | tr -d ' ')" = c86430 ] ||
    fail "the exported picture's first pixel is not the edited entry"
  # Edit > Palette from picture on the sheet gives back the sheet's own colours: the edit of
  # entry 0 is undone by them, and the save holds the sample's bytes again.
  focus_main
  local before
  before=$(program_windows)
  xdotool mousemove $((window_x + 50)) $((window_y + 8)) click 1   # Edit
  wait_until 10 more_windows_than "$before" || fail "the Edit menu did not open"
  xdotool key Up Return                        # its last item: Palette from picture...
  save_file_expecting "$work/preview-saved.col" "$work/sample.col"
  echo "ok: image preview, edit, export picture, palette from picture"
}

# Dithering > Pattern in the preview: a flat grey half way between the palette's black and
# white is exported as a checker of the two, as a person sees it on the screen.
scenario_pattern_dither_draws_a_checker() {
  convert -size 16x16 xc:black xc:white +append "$work/black-white.png"
  "$binary" quantize --colours 2 "$work/black-white.png" "$work/two.col" ||
    fail "no palette of black and white"
  convert -size 16x16 xc:'rgb(188,188,188)' "$work/grey.png"
  open_file "$work/two.col"
  main_keys ctrl+i                             # View > Image preview...
  answer_file_dialog "Open" "$work/grey.png"
  local preview
  preview=$(wait_window "Image preview - grey\.png")
  [ -n "$preview" ] || fail "no preview of grey.png"
  xdotool windowfocus --sync "$preview"
  xdotool key alt+d                            # Dithering
  sleep 0.5
  xdotool key Up Return                        # its last item: Pattern (2 x 2, two entries)
  sleep 0.5
  focus_main
  file_menu 8                                  # File > Export picture...
  answer_file_dialog "Save As" "$work/grey-pattern.png"
  wait_until 10 test -s "$work/grey-pattern.png" || fail "no picture was exported"
  local pixels
  pixels=$(convert "$work/grey-pattern.png" -format '%[pixel:p{0,0}] %[pixel:p{1,0}] %[pixel:p{0,1}] %[pixel:p{1,1}]' info:)
  set -- $pixels
  [ "$1" = "$4" ] && [ "$2" = "$3" ] && [ "$1" != "$2" ] ||
    fail "the exported grey is no checker: $pixels"
  close_preview
  echo "ok: the pattern dither draws a flat grey as a checker of black and white"
}

# A picture command on a photograph of 10 megapixels runs beside the window: its progress window shows
# and answers while the work goes on, Cancel stops it with nothing changed, and left alone
# it finishes as one edit.
scenario_long_picture_work_keeps_the_window_answering() {
  convert /usr/share/backgrounds/mate/nature/Dune.jpg -resize '4000x2500!' "$work/large.png"
  cp "$work/sample.col" "$work/long.col"
  open_file "$work/long.col"
  main_keys ctrl+i                             # View > Image preview...
  answer_file_dialog "Open" "$work/large.png"
  [ -n "$(wait_window "Image preview - large\.png")" ] || fail "no preview of large.png"
  main_keys ctrl+shift+p                       # Edit > Palette from picture...
  local progress
  progress=$(wait_window "Making the palette from the picture")
  [ -n "$progress" ] || fail "no progress while the palette was made"
  # Wide enough for its title beside a title bar's buttons, not cut to its label's width.
  local width
  width=$(xdotool getwindowgeometry --shell "$progress" | sed -n 's/^WIDTH=//p')
  [ "$width" -ge 360 ] || fail "the progress window is $width pixels wide: its title is cut"
  xdotool windowfocus --sync "$progress"
  xdotool key Escape                           # Cancel
  wait_until 20 window_gone "Making the palette from the picture" || fail "Cancel did not stop"
  window_shown "Tinvar long\.col" || fail "a cancelled Palette from picture changed the palette"
  main_keys ctrl+shift+p
  # A build with the sanitizers takes minutes where the program itself takes a second.
  wait_until 300 window_shown 'Tinvar long\.col\*' || fail "Palette from picture did not finish"
  save_file "$work/long.col"                   # its own file: saved over without a question
  [ -n "$(wait_window 'Tinvar long\.col')" ] || fail "the save left the unsaved mark"
  echo "ok: long picture work shows progress, cancels and finishes"
}

# A preview left open covers the swatches on this small screen: it goes first.
close_preview() {
  local preview
  preview=$(find_window "Image preview - .*" || true)
  [ -z "$preview" ] && return
  xdotool windowfocus --sync "$preview"
  xdotool key ctrl+w
  wait_until 10 window_gone "Image preview - .*" || fail "the preview did not close"
}

# With NAME.col open: View > Image preview of NAME.png, Edit > Palette from picture fits the
# palette to it, and File > Export picture writes it to OUT.
fit_and_export() {
  local name=$1 out=$2
  main_keys ctrl+i                             # View > Image preview...
  answer_file_dialog "Open" "$work/$name.png"
  [ -n "$(wait_window "Image preview - $name\.png")" ] || fail "no preview of $name.png"
  main_keys ctrl+shift+p                       # Edit > Palette from picture...
  wait_until 300 window_shown "Tinvar $name\.col\*" || fail "Palette from picture did not finish"
  main_keys ctrl+shift+e                       # File > Export picture...
  answer_file_dialog "Save As" "$out"
  wait_until 60 test -s "$out" || fail "no picture was exported"
}

# A title screen for a console: View > Banks > 16 banks of 16 colours draws the banks'
# bounds on the swatches; Palette from picture fits the banks to the picture's 8 x 8 tiles;
# Export picture writes a PNG whose every tile uses the indices of one bank.
scenario_banks_for_a_console() {
  # Few colours, as a title screen has: the banks can draw it exactly, so nothing is said.
  convert /usr/share/backgrounds/mate/nature/Garden.jpg -resize '64x48!' +dither -colors 14 \
    "$work/title.png"
  cp "$work/sample.col" "$work/title.col"
  open_file "$work/title.col"
  close_preview
  view_submenu_item 6 1                        # Banks > 16 banks of 16 colours
  # Entry 16 starts bank 1: its swatch's left edge is a dark line and a light one.
  bound_drawn() {
    [ "$(import -window root -crop 2x1+$((client_x + 8 + 256))+$((client_y + 8 + 8)) -depth 8 rgb:- |
      od -An -tx1 | tr -d ' \n')" = 000000ffffff ]
  }
  wait_until 10 bound_drawn || fail "the swatches show no bound between banks 0 and 1"
  fit_and_export title "$work/title-tiles.png"
  /usr/bin/python3 "$here/../cli/tile_banks.py" "$work/title-tiles.png" 8 8 16 ||
    fail "the exported picture draws a tile from two banks"
  save_file "$work/title.col"
  echo "ok: banks drawn, the palette fitted to the tiles, each tile from one bank"
}

# A title screen for the SNES: View > Machine > SNES backgrounds, Palette from picture fits its
# banks, and File > Export for the machine writes its tiles, map and palette beside each
# other, which, decoded by the SNES's own layouts, draw the picture Export picture writes.
scenario_tiles_for_the_machine() {
  convert /usr/share/backgrounds/mate/nature/Garden.jpg -resize '64x48!' +dither -colors 14 \
    "$work/snes.png"
  cp "$work/sample.col" "$work/snes.col"
  open_file "$work/snes.col"
  close_preview
  view_submenu_item 9 1                        # Machine > SNES backgrounds
  answer_question "Tinvar snes\.col" alt+r     # its words: Read the file again, unmodified
  fit_and_export snes "$work/snes-drawn.png"
  main_keys ctrl+shift+m                       # File > Export for the machine...
  answer_file_dialog "Save As" "$work/snes.chr"
  local box
  box=$(wait_window "Tinvar snes\.col" || true)
  [ -n "$box" ] || fail "Export for the machine said nothing"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  /usr/bin/python3 "$here/../cli/machine_tiles.py" snes 16 "$work/snes-drawn.png" "$work/snes.chr" \
    "$work/snes.map" || fail "the tiles and map exported do not draw the picture"
  [ "$(stat -c %s "$work/snes.pal")" -eq 256 ] || fail "the SNES palette is not its 128 words"
  view_submenu_item 9 0                        # Machine > Plain, for whatever comes after
  answer_question "Tinvar snes\.col"           # Convert the colours, the default
  save_file "$work/snes.col"
  echo "ok: the SNES's tiles, map and palette draw the picture as the preview shows it"
}

# View > Levels > Full range shows a field at full scale (entry 31's red, 248 as the program
# keeps it, is seen as 255), and a save writes the same bytes as before; back to Shifted.
scenario_levels_change_what_is_seen_not_the_file() {
  cp "$work/sample.col" "$work/levels.col"
  open_file "$work/levels.col"
  close_preview
  swatch_31() {
    [ "$(import -window root -crop 1x1+$((client_x + 8 + 31 * 16 + 8))+$((client_y + 8 + 8)) \
      -depth 8 rgb:- | od -An -tx1 | tr -d ' \n')" = "$1" ]
  }
  wait_until 10 swatch_31 f80000 || fail "entry 31 is not (248, 0, 0) at first"
  view_submenu_item 8 1                        # Levels > Full range
  wait_until 10 swatch_31 ff0000 || fail "entry 31 is not seen as (255, 0, 0) in full range"
  save_file_expecting "$work/levels-saved.col" "$work/sample.col"
  view_submenu_item 8 0                        # Levels > Shifted
  wait_until 10 swatch_31 f80000 || fail "entry 31 is not (248, 0, 0) again"
  echo "ok: levels change what is seen, not the file"
}

# Quitting with an unsaved edit asks first; Save (the default) saves through File/Save's
# dialog, and the program then ends. The title shows the mark while the edit is unsaved.
scenario_quit_with_an_unsaved_edit() {
  cp "$work/sample.col" "$work/unsaved.col"
  open_file "$work/unsaved.col"
  focus_main
  xdotool mousemove $((client_x + 8 + 6)) $((client_y + 8 + 6)) click --repeat 2 1  # edit entry 0
  answer_colour_dialog "#c86432"
  cp "$work/sample.col" "$work/expected.col"
  printf '\x26\xcb' | dd of="$work/expected.col" bs=1 seek=0 conv=notrunc status=none
  [ -n "$(wait_window 'Tinvar unsaved\.col\*')" ] || fail "the title shows no unsaved mark"
  main_keys ctrl+q
  local question
  question=$(wait_window "Tinvar unsaved\.col" || true)
  [ -n "$question" ] || fail "Quit with an unsaved edit asked nothing"
  xdotool windowfocus --sync "$question"
  xdotool key Return
  answer_file_dialog "Save As" "$work/kept.col"
  wait_until program_gone || fail "the program did not end after saving"
  cmp "$work/expected.col" "$work/kept.col" || fail "the unsaved edit was not saved on Quit"
  echo "ok: quit with an unsaved edit, save when asked"
}

# A picture imported is never what Save writes: Ctrl+S proposes a palette beside it, and the
# picture keeps its bytes.
scenario_import_a_picture_then_save() {
  # A picture of exactly 256 colours, so that no note about fewer comes first.
  "$binary" convert --to png "$work/sample.col" "$work/title.png" || fail "the picture was not made"
  cp "$work/title.png" "$work/title-before.png"
  file_menu 4                                  # File > Import...
  answer_file_dialog "Open" "$work/title.png"
  [ -n "$(wait_window "Tinvar title\.png")" ] || fail "the caption does not name title.png"
  main_keys ctrl+s
  local dialog name
  dialog=$(wait_window "Save As" || true)
  [ -n "$dialog" ] || fail "Ctrl+S after an import showed no save dialog"
  xdotool mousemove 1023 767
  xdotool windowfocus --sync "$dialog"
  name=$(field_text) || fail "the save dialog's name could not be read"
  [ "$name" = "title.col" ] || fail "Save after importing title.png proposes '$name'"
  xdotool key Escape
  wait_until 10 window_gone "Save As" || fail "the save dialog did not close"
  cmp -s "$work/title.png" "$work/title-before.png" || fail "the imported picture was written over"
  echo "ok: a picture imported, Save proposes a palette beside it"
}

# How the palette is seen is kept for the next session: View > Levels > Full range chosen,
# the program quit and started again on a file, entry 31 is seen at full range at once.
scenario_the_view_is_kept_for_the_next_session() {
  cp "$work/sample.col" "$work/view.col"
  start_tinvar "$work/view.col"
  wait_until 10 swatch_31 f80000 || fail "entry 31 is not (248, 0, 0) at first"
  view_submenu_item 8 1                        # Levels > Full range
  wait_until 10 swatch_31 ff0000 || fail "entry 31 is not seen as (255, 0, 0) in full range"
  main_keys ctrl+q
  wait_until program_gone || fail "the program did not end"
  start_tinvar "$work/view.col"
  wait_until 10 swatch_31 ff0000 || fail "the next session forgot the levels chosen"
  view_submenu_item 8 0                        # Levels > Shifted, for whatever comes after
  main_keys ctrl+q
  wait_until program_gone || fail "the program did not end"
  echo "ok: the view is kept for the next session"
}

# Alt+F opens the File menu and F10 the first menu, as on the desktop; Escape closes them.
scenario_menus_from_the_keyboard() {
  local before menu
  for keys in alt+f F10; do
    focus_main
    before=$(program_window_ids)
    xdotool key "$keys"
    menu_shown() { menu=$(new_windows "$before") && [ -n "$menu" ]; }
    wait_until 10 menu_shown || fail "$keys did not open a menu"
    # A loaded machine may show the menu before it takes the keyboard: an Escape sent then
    # goes to the window, so it is sent again until the menu has gone. The menu is the window
    # that came with the keys; another of the program's windows on the screen is no menu.
    menu_closed() { xdotool key Escape && ! program_window_ids | grep -qxF -f <(echo "$menu"); }
    wait_until 10 menu_closed || fail "Escape did not close the menu that $keys opened ($menu)"
  done
  echo "ok: menus open from the keyboard"
}

# A console screen from nothing: the SNES chosen in an earlier session and no palette open,
# View > Image preview of a picture makes its palette on the SNES's banks; File > Export for
# the machine proposes the picture's name beside it and writes the tiles, map and palette,
# which, decoded by the SNES's layouts, draw the picture Export picture writes.
scenario_start_from_a_picture() {
  convert /usr/share/backgrounds/mate/nature/Garden.jpg -resize '64x48!' +dither -colors 24 \
    "$work/start.png"
  mkdir -p "$work/config/tinvar"
  printf '[recent]\nfiles=@Invalid()\n[view]\nlayer=bg\nmachine=snes\ntile=8x8\n' \
    >"$work/config/tinvar/tinvar.conf"
  start_tinvar
  main_keys ctrl+i                             # View > Image preview...
  answer_file_dialog "Open" "$work/start.png"
  [ -n "$(wait_window "Image preview - start\.png")" ] || fail "no preview of start.png"
  wait_until 300 window_shown "Tinvar start\.png\*" || fail "no palette was made from start.png"
  main_keys ctrl+shift+e                       # File > Export picture...
  answer_file_dialog "Save As" "$work/start-drawn.png"
  wait_until 60 test -s "$work/start-drawn.png" || fail "no picture was exported"
  main_keys ctrl+shift+m                       # File > Export for the machine...
  local dialog name
  dialog=$(wait_window "Save As" || true)
  [ -n "$dialog" ] || fail "Export for the machine showed no save dialog"
  xdotool mousemove 1023 767
  xdotool windowfocus --sync "$dialog"
  name=$(field_text) || fail "the save dialog's name could not be read"
  [ "$name" = "start.chr" ] || fail "Export for the machine proposes '$name', not start.chr"
  answer_file_dialog "Save As" "$work/start.chr"
  answer_question "Tinvar start\.png"           # "Wrote start.chr, start.map and start.pal: ..."
  /usr/bin/python3 "$here/../cli/machine_tiles.py" snes 16 "$work/start-drawn.png" \
    "$work/start.chr" "$work/start.map" || fail "the tiles and map exported do not draw the picture"
  [ "$(stat -c %s "$work/start.pal")" -eq 256 ] || fail "the SNES palette is not its 128 words"
  close_preview
  view_submenu_item 9 0                        # Machine > Plain: a palette of no file converts
  save_file "$work/start.col"                  # nothing unsaved for what comes after
  main_keys ctrl+n                             # File > New: black entries, named for no file
  [ -n "$(wait_window "Tinvar untitled")" ] || fail "File > New did not start an untitled palette"
  swatch_black() {
    [ "$(import -window root -crop 1x1+$((client_x + 8 + 8))+$((client_y + 8 + 8)) -depth 8 rgb:- |
      od -An -tx1 | tr -d ' \n')" = 000000 ]
  }
  wait_until 10 swatch_black || fail "File > New's entry 0 is not black"
  echo "ok: from nothing, a picture's palette on the SNES and the files it loads; File > New"
}

start_x_server
scenario_start_from_a_picture
scenario_open_and_save
scenario_one_colour_for_all
scenario_red_up_ten_percent
scenario_undo_and_redo
scenario_gradient
scenario_file_on_the_command_line
scenario_menus_from_the_keyboard
scenario_encoding_for_a_display
scenario_image_preview_and_export
scenario_pattern_dither_draws_a_checker
scenario_long_picture_work_keeps_the_window_answering
scenario_banks_for_a_console
scenario_tiles_for_the_machine
scenario_levels_change_what_is_seen_not_the_file
scenario_import_a_picture_then_save
scenario_quit_with_an_unsaved_edit
scenario_the_view_is_kept_for_the_next_session
