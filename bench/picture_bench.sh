#!/usr/bin/env bash
# The picture benchmark's inputs, then the benchmark: the photographs of Debian's
# mate-backgrounds package scaled to 640 pixels wide, and one of them at 4700 x 3130
# (14.7 megapixels) for the speed of quantising and mapping beside pngquant's.
# Usage: picture_bench.sh BUILD_DIR [--smoke]. With --smoke two small generated pictures
# stand in for the photographs, to check that every row still prints.
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d /tmp/tinvar-picture-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
photos=()
if [ "${2:-}" = "--smoke" ]; then
  convert -size 64x48 gradient:red-blue "$work/gradient.png"
  convert -size 64x48 radial-gradient:yellow-navy "$work/radial.png"
  photos=("$work/gradient.png" "$work/radial.png")
  big="$work/radial.png"
else
  source=/usr/share/backgrounds/mate/nature
  [ -d "$source" ] || { echo "no photographs in $source: run scripts/setup.sh" >&2; exit 1; }
  for photo in "$source"/*.jpg; do
    name=$(basename "$photo" .jpg)
    convert "$photo" -resize 640x "$work/$name.png"
    photos+=("$work/$name.png")
  done
  big="$work/big.png"
  convert "$source/Dune.jpg" -resize '4700x3130!' "$big"
fi
mkdir "$work/out"
"$build/tinvar_picture_bench" "$build/tinvar" "$work/out" "$big" "${photos[@]}"
