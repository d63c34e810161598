#!/usr/bin/env bash
# Draws Tinvar's icon: a 4 x 4 grid of swatches sweeping through hue and lightness on a dark
# rounded square, with one swatch framed as a ticked entry is. Writes the scalable SVG and
# PNGs of the usual sizes (rendered with rsvg-convert) into data/icons/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=data/icons
mkdir -p "$out"
svg="$out/org.tinvar.Tinvar.svg"
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
  echo '  <rect x="8" y="8" width="240" height="240" rx="36" fill="#2b2f36"/>'
  colours=(e53935 fb8c00 fdd835 7cb342 00897b 039be5 3949ab 8e24aa
           ef9a9a ffcc80 fff59d c5e1a5 80cbc4 81d4fa 9fa8da ce93d8)
  for ((i = 0; i < 16; i++)); do
    x=$((28 + (i % 4) * 52)) y=$((28 + (i / 4) * 52))
    echo "  <rect x=\"$x\" y=\"$y\" width=\"44\" height=\"44\" rx=\"6\" fill=\"#${colours[i]}\"/>"
  done
  # The framed swatch: the highlight colour of a ticked entry.
  echo '  <rect x="129" y="77" width="50" height="50" rx="8" fill="none" stroke="#bbaa22" stroke-width="6"/>'
  echo '</svg>'
} >"$svg"
for size in 16 32 48 64 128 256; do
  mkdir -p "$out/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/${size}x${size}/org.tinvar.Tinvar.png"
done
echo "$svg and its PNGs written"
