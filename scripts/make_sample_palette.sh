#!/usr/bin/env bash
# Writes a 512-byte sample palette: a sweep through hue and brightness, as RGB565 low byte
# first. Usage: make_sample_palette.sh OUTPUT
set -euo pipefail
out=$1
: >"$out"
for ((i = 0; i < 256; i++)); do
  row=$((i / 32)) col=$((i % 32))
  r=$(((col * 31) / 31)) g=$(((row * 63) / 7)) b=$((31 - col))
  word=$(((r << 11) | (g << 5) | b))
  printf "\\x$(printf %02x $((word & 0xFF)))\\x$(printf %02x $((word >> 8)))" >>"$out"
done
