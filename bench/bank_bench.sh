#!/usr/bin/env bash
# The bank benchmark's inputs, then the benchmark (bench/bank_bench.cpp): Debian's
# mate-backgrounds photographs cut to a 256 x 224 screen, each also posterised to 24 colours,
# game art of supertux-data and pingus-data cut (not scaled, but for a painted map) to the same
# screen on a flat backdrop, and one photograph at 1024 x 1024 as a sheet.
# Usage: bank_bench.sh BUILD_DIR [--smoke]. With --smoke small generated pictures stand in.
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d /tmp/tinvar-bank-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
pictures=()
if [ "${2:-}" = "--smoke" ]; then
  export TINVAR_BENCH_SMOKE=1  # the rows of pictures made here are small too
  convert -size 64x48 gradient:red-blue "$work/gradient.png"
  convert -size 64x48 radial-gradient:yellow-navy "$work/radial.png"
  pictures=("$work/gradient.png" "$work/radial.png")
  screen="$work/gradient.png"
  sheet="$work/radial.png"
  level=("$work/gradient.png" "$work/radial.png")
else
  source=/usr/share/backgrounds/mate/nature
  [ -d "$source" ] || { echo "no photographs in $source: run scripts/setup.sh" >&2; exit 1; }
  for photo in "$source"/*.jpg; do
    name=$(basename "$photo" .jpg)
    convert "$photo" -resize '256x224^' -gravity center -extent 256x224 "$work/$name.png"
    convert "$work/$name.png" +dither -colors 24 "PNG24:$work/$name-24.png"
    pictures+=("$work/$name.png" "$work/$name-24.png")
  done
  games=/usr/share/games
  [ -d "$games/supertux2" ] && [ -d "$games/pingus" ] || {
    echo "no game art in $games: run scripts/setup.sh" >&2
    exit 1
  }
  # name, file, and how it is brought to 256 x 224
  while read -r name file fit; do
    [ "$fit" = scaled ] && resize=(-resize '256x224^') || resize=()
    convert "$games/$file" -background '#203048' -flatten "${resize[@]}" -gravity center \
      -extent 256x224 "PNG24:$work/$name.png"
    pictures+=("$work/$name.png")
  done <<'EOF'
retro-snow supertux2/images/tiles/retro_snow/retro_snow.png cut
castle-wall supertux2/images/tiles/castle/castle_wall.png cut
crystal-cave supertux2/images/tiles/crystalcave/ground.png cut
snow-mountain supertux2/images/tiles/snowmountain/ground3.png cut
forest-tiles supertux2/images/tiles/forest/foresttiles-12.png cut
pingus-engine pingus/data/images/hotspots/space/engine.png cut
pingus-story pingus/data/images/story/story1.png cut
pingus-map pingus/data/images/worldmaps/tutorial_layer0.jpg scaled
EOF
  # A level of twelve rooms, each built of 24 of the crystal cave's 32 x 32 blocks on its
  # backdrop, as a game's screens share one tile set.
  /usr/bin/python3 - "$work" "$games/supertux2/images/tiles/crystalcave/ground.png" <<'PY'
import random
import sys

from PIL import Image

sheet = Image.open(sys.argv[2]).convert("RGBA")
blocks = [sheet.crop((x, y, x + 32, y + 32))
          for y in range(0, sheet.height, 32) for x in range(0, sheet.width, 32)]
blocks = [block for block in blocks if block.getbbox()]
rng = random.Random(7)
blocks = rng.sample(blocks, 24)  # the level's own tile set
for room in range(12):
    picture = Image.new("RGBA", (256, 224), (32, 48, 72, 255))
    for y in range(0, 224, 32):
        for x in range(0, 256, 32):
            if rng.random() < 0.6:
                picture.alpha_composite(rng.choice(blocks), (x, y))
    picture.convert("RGB").save(f"{sys.argv[1]}/room{room:02}.png")
PY
  level=("$work"/room*.png)
  screen="${pictures[0]}"
  sheet="$work/sheet.png"
  convert "$source/Dune.jpg" -resize '1024x1024^' -gravity center -extent 1024x1024 "$sheet"
fi
"$build/tinvar_bank_bench" "$screen" "$sheet" "${pictures[@]}" --level "${level[@]}"
