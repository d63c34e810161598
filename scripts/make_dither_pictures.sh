#!/bin/bash
# Draws Pingus walkers over a tree trunk (Debian's pingus-data) under a flat sky of a colour
# the PC Engine shows, fits the PC Engine's banks with Floyd-Steinberg dithering by the tinvar
# given, and writes a corner of the result, three times as large, to OUT.png.
# Usage: scripts/make_dither_pictures.sh TINVAR OUT.png
set -euo pipefail
tinvar=$1
out=$2
art=/usr/share/games/pingus/data/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x224 'xc:#926DDB' \
  \( "$art/groundpieces/ground/forest/treetrunk2.png" -crop 256x160+0+0 +repage \) \
  -gravity south -composite \
  \( "$art/pingus/player0/walker.png" -crop 128x32+0+0 +repage \) -gravity northwest \
  -geometry +20+80 -composite \
  \( "$art/pingus/player0/walker.png" -crop 128x32+0+32 +repage \) -geometry +100+140 -composite \
  \( "$art/pingus/player0/walker.png" -crop 128x32+128+0 +repage \) -geometry +60+180 -composite \
  -alpha off -depth 8 "PNG24:$work/art.png"
"$tinvar" tiles --machine pce --dither fs --picture "$work/drawn.png" "$work/art.png" 2>/dev/null
convert "$work/drawn.png" -crop 96x48+40+120 +repage -filter point -resize 300% "PNG24:$out"
