#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor in Xvfb with the sample palette open and a few
# entries ticked.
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
# Tick two swatches by clicking them; the image starts at 8, 8 of the client area.
for cell in 3 40; do
  client_click $((8 + 16 * (cell % 32) + 6)) $((8 + 16 * (cell / 32) + 6))
done
sleep 0.5
import -window "$main_window" docs/screenshot.png
echo "docs/screenshot.png written"
