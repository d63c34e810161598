#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor in Xvfb with the sample palette open in 16 banks of 16
# colours and a few entries ticked; and docs/preview.png: a picture drawn here in View > Image preview at 2x,
# after Edit > Palette from picture made the palette its best 256 colours.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
binary=$(realpath build/tinvar)
work=$(mktemp -d /tmp/tinvar-shot-XXXXXX)
source tests/e2e/xdriver.sh
trap 'stop_all; rm -rf "$work"' EXIT

start_x_server
start_tinvar
./scripts/make_sample_palette.sh "$work/sample.col"
open_file "$work/sample.col"
view_submenu_item 6 1                          # View > Banks > 16 banks of 16 colours
# Tick two swatches by clicking them; the image starts at 8, 8 of the client area.
for cell in 3 40; do
  client_click $((8 + 16 * (cell % 32) + 6)) $((8 + 16 * (cell / 32) + 6))
done
sleep 0.5
import -window "$main_window" docs/screenshot.png
echo "docs/screenshot.png written"

# A sunset over a hill with a red sun and a green house, drawn for the purpose.
convert -size 320x200 gradient:'#ffb060'-'#283c78' -rotate 180 \
  -fill '#d03020' -draw 'circle 90,80 90,40' \
  -fill '#2f7a3a' -draw 'ellipse 160,230 240,90 180,360' \
  -fill '#e0d0b0' -draw 'rectangle 220,120 270,160' -fill '#803020' \
  -draw 'polygon 212,120 245,95 278,120' "$work/sunset.png"
for cell in 3 40; do                           # the ticks off again
  client_click $((8 + 16 * (cell % 32) + 6)) $((8 + 16 * (cell / 32) + 6))
done
view_submenu_item 6 0                          # View > Banks > No banks: the best 256 colours
wait_until 10 window_shown "Tinvar sample\.col" || fail "the main window went"
menu_item 93 4                                 # View > Image preview...
answer_file_dialog "Open" "$work/sunset.png"
preview=$(wait_window "Image preview - sunset\.png")
[ -n "$preview" ] || fail "no preview"
focus_main
before=$(program_windows)
xdotool mousemove $((window_x + 50)) $((window_y + 8)) click 1
wait_until 10 more_windows_than "$before" || fail "the Edit menu did not open"
xdotool key Up Return                          # its last item: Palette from picture...
eval "$(xdotool getwindowgeometry --shell "$preview")"
for menu in "15 2"; do                         # Zoom > 2x
  set -- $menu
  before=$(program_windows)
  xdotool windowfocus --sync "$preview" mousemove $((X + $1)) $((Y + 8)) click 1
  wait_until 10 more_windows_than "$before" || fail "a menu of the preview did not open"
  for ((k = 1; k < $2; k++)); do xdotool key Down; done
  xdotool key Down Return
done
sleep 0.5
import -window "$preview" docs/preview.png
echo "docs/preview.png written"
