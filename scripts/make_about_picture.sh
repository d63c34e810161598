#!/usr/bin/env bash
# Draws the About picture, src/resources/about.jpg (300 x 150), with ImageMagick: an olive
# field, a red square top left and a blue one top right, the name in large light-green
# letters, a bright green square below bearing the version, and a line of small text on top.
set -euo pipefail
cd "$(dirname "$0")/.."
# The version the picture bears, major.minor, read from CMakeLists.txt's project() line.
version=$(sed -nE 's/^project\(Tinvar VERSION ([0-9]+)\.([0-9]+).*/\1.\2/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt's project() line" >&2; exit 1; }
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
small=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
convert -size 300x150 xc:'#808000' \
  -fill '#e00000' -draw 'rectangle 0,0 49,49' \
  -fill '#0000e0' -draw 'rectangle 250,0 299,49' \
  -font "$small" -pointsize 9 -fill '#f0f0d0' -gravity north -annotate +0+6 'palette editor' \
  -font "$font" -pointsize 40 -fill '#90ee90' -gravity center -annotate +0-12 'Tinvar' \
  -fill '#00ff00' -draw 'rectangle 122,100 177,145' \
  -font "$font" -pointsize 12 -fill '#204000' -gravity center -annotate +0+48 "V $version" \
  -strip -quality 89 src/resources/about.jpg
echo "src/resources/about.jpg written"
