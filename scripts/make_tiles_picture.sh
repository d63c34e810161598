#!/usr/bin/env bash
# Makes docs/tiles-snes.png, the README's picture of a screen made from what `tinvar tiles`
# writes: a photograph of Debian's mate-backgrounds cut to the SNES's 256 x 224, made into
# its tiles, map and palette, then drawn back from those three files alone by the SNES's
# layouts (tests/cli/machine_tiles.py --draw).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/tinvar-tiles-picture-XXXXXX)
trap 'rm -rf "$work"' EXIT
convert /usr/share/backgrounds/mate/nature/Garden.jpg -resize '256x224^' -gravity center \
  -extent 256x224 "$work/title.png"
QT_QPA_PLATFORM=offscreen ./build/tinvar tiles --machine snes --tiles "$work/title.chr" \
  --map "$work/title.map" --palette "$work/title.pal" "$work/title.png"
/usr/bin/python3 tests/cli/machine_tiles.py --draw snes 32 28 "$work/title.chr" "$work/title.map" \
  "$work/title.pal" docs/tiles-snes.png
echo "docs/tiles-snes.png"
