#!/usr/bin/env bash
# The command-line converter run as a process, with no display: exit status, standard
# output and error, and that a failure leaves no output behind. Usage: run_cli.sh TINVAR
set -uo pipefail

tinvar=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d /tmp/tinvar-cli-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DISPLAY WAYLAND_DISPLAY
failures=0 passes=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }

# run EXPECTED_STATUS STDERR_PATTERN ARGS...: runs tinvar, checks its status and that its
# standard error matches the pattern (an empty pattern: nothing on standard error).
run() {
  local want=$1 pattern=$2
  shift 2
  "$tinvar" "$@" >out.txt 2>err.txt
  local status=$?
  if [ "$status" -ne "$want" ]; then
    fail "tinvar $*: status $status, not $want; it said: $(cat err.txt)"
  elif [ -z "$pattern" ] && [ -s err.txt ]; then
    fail "tinvar $*: unexpected standard error: $(cat err.txt)"
  elif [ -n "$pattern" ] && ! grep -qE -- "$pattern" err.txt; then
    fail "tinvar $*: standard error '$(cat err.txt)' does not match '$pattern'"
  else
    pass
  fi
}

"$here/../../scripts/make_sample_palette.sh" sample.col

# Help and version print and exit, with no display.
run 0 "" --help
grep -q "tinvar convert" out.txt || fail "--help does not show convert"
run 0 "" --version
grep -qE "^tinvar [0-9]+\.[0-9]+" out.txt || fail "--version: $(cat out.txt)"

# Every writable format and back gives the same 512 bytes.
for pair in gpl:gpl jasc:pal riff:pal act:act hex:hex png:png; do
  format=${pair%%:*} extension=${pair##*:}
  run 0 "" convert --to "$format" sample.col "out-$format.$extension"
  run 0 "" convert "out-$format.$extension" "back-$format.col"
  cmp -s sample.col "back-$format.col" || fail "$format round trip changed the palette"
done
run 0 "" convert sample.col header.h
grep -q "static const uint16_t header\[256\]" header.h || fail "the C header"

# info: one line an entry, the file bytes as the right click shows them.
run 0 "" info sample.col
[ "$(wc -l <out.txt)" -eq 256 ] || fail "info gave $(wc -l <out.txt) lines"
[ "$(head -n 1 out.txt)" = "$(printf '0\t0\t0\t248\t1F00')" ] || fail "info line 0: $(head -n 1 out.txt)"
# --simulate adds the colour as a colour-blind eye sees it: tritanopia shows blue (0, 0, 248)
# as a teal.
run 0 "" info --simulate tritan sample.col
[ "$(head -n 1 out.txt)" = "$(printf '0\t0\t0\t248\t1F00\t0\t104\t145')" ] ||
  fail "info --simulate tritan line 0: $(head -n 1 out.txt)"
run 0 "" info --simulate none sample.col
[ "$(head -n 1 out.txt)" = "$(printf '0\t0\t0\t248\t1F00')" ] || fail "--simulate none added columns"
run 2 "--simulate takes none, protan, deutan or tritan" info --simulate achromat sample.col
run 2 "--simulate is for info" convert --simulate protan sample.col x.gpl

# A short palette converts with a note on standard error.
printf 'GIMP Palette\n255 0 0\n' >two.gpl
run 0 "two.gpl holds 1 colours, fewer than 256" convert two.gpl two.col
[ "$(stat -c %s two.col)" -eq 512 ] || fail "two.col is not a palette"

# Failures: named on standard error, nothing written, the others still converted.
printf 'GIMP Palette\n1 2 300\n' >bad.gpl
run 1 "^bad.gpl, line 2: '300'; expected" convert bad.gpl bad.col
[ -e bad.col ] && fail "a failed conversion left bad.col"
run 1 "missing.gpl: File not found" convert missing.gpl x.col
run 1 "the name does not tell the format" convert sample.col out.pal
mkdir -p many
run 1 "^bad.gpl, line 2" convert --to act --output-dir many sample.col bad.gpl two.gpl
[ -s many/sample.act ] && [ -s many/two.act ] || fail "the good files were not converted"
[ -e many/bad.act ] && fail "a failed file left many/bad.act"
[ -z "$(ls -A many | grep -v '\.act$')" ] || fail "stray files in many/: $(ls -A many)"

# Memory stays near the input's size: 32 MiB of empty lines once took over a gigabyte.
for format in gpl hex; do
  { [ "$format" = gpl ] && echo "GIMP Palette"; head -c 33554000 /dev/zero | tr '\0' '\n'; } >"empty.$format"
  /usr/bin/time -f "%M" -o rss.txt "$tinvar" info "empty.$format" >/dev/null 2>err.txt
  if ! grep -q "^empty.$format: no colour" err.txt || [ "$(tail -n 1 rss.txt)" -gt 400000 ]; then
    fail "info empty.$format: $(cat err.txt), $(tail -n 1 rss.txt) KiB"
  else
    pass
  fi
done

# Image bombs: a 1 x 1 frame on a 5792 x 5792 GIF screen is refused before it is decoded.
printf 'GIF89a\xa0\x16\xa0\x16\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' >bomb.gif
run 1 "^bomb.gif: an image too large for a palette" info bomb.gif

# Names that are no valid text keep their bytes, even where two of them read alike.
mkdir -p $'\xff'
printf 'GIMP Palette\n1 2 3\n' >$'\xfe'
run 0 "holds 1 colours" convert --from gpl --to col --output-dir $'\xff' $'\xfe'
[ -s $'\xff/\xfe.col' ] || fail "the output of a name that is no text went elsewhere: $(ls -b $'\xff')"

# Every entry encoding as a format: a palette the encoding can hold survives the round trip,
# and info shows the words in any encoding.
printf 'GIMP Palette\n240 240 240\n0 0 0\n' >grey.gpl
for encoding in rgb565le rgb565be bgr565le bgr565be rgb555le rgb555be bgr555le bgr555be \
  rgb444le rgb444be bgr444le bgr444be; do
  run 0 "grey.gpl holds 2 colours" convert --to "$encoding" grey.gpl "grey-$encoding.bin"
  [ "$(stat -c %s "grey-$encoding.bin")" -eq 512 ] || fail "$encoding: not 256 entries"
  run 0 "" info --from "$encoding" "grey-$encoding.bin"
  [ "$(head -n 1 out.txt | cut -f 2-4)" = "$(printf '240\t240\t240')" ] ||
    fail "$encoding: read back as $(head -n 1 out.txt)"
done
run 0 "" info --from bgr555be grey-bgr555be.bin
[ "$(head -n 1 out.txt | cut -f 5)" = "7BDE" ] || fail "info in the file's words: $(head -n 1 out.txt)"
run 0 "" info --from bgr555be --encoding rgb565le grey-bgr555be.bin
[ "$(head -n 1 out.txt | cut -f 5)" = "9EF7" ] || fail "info --encoding: $(head -n 1 out.txt)"
run 2 "unknown encoding" info --encoding rgb888 sample.col
run 0 "" --help
grep -q "^  bgr555be	BGR555, high byte first$" out.txt || fail "--help does not list the encodings"
run 0 "grey.gpl holds 2 colours" convert --to h --encoding bgr444be grey.gpl grey.h
grep -q "^typedef uint16_t bgr444be_t;$" grey.h || fail "the C header does not name its encoding"

# diff, like cmp: 0 when the files hold the same colours (whatever their formats), 1 with a
# line for each entry that differs, 2 for trouble.
run 0 "" convert --to gpl sample.col same.gpl
run 0 "" diff sample.col same.gpl
[ -s out.txt ] && fail "diff of equal palettes printed $(cat out.txt)"
cp sample.col changed.col
printf '\x00\xf8' | dd of=changed.col bs=1 seek=6 conv=notrunc status=none
run 1 "" diff sample.col changed.col
[ "$(wc -l <out.txt)" -eq 1 ] && [ "$(cut -f 1,3 out.txt)" = "$(printf '3\t248 0 0')" ] ||
  fail "diff printed: $(cat out.txt)"
run 0 "" diff --threshold 1000 sample.col changed.col
run 2 "missing.col: File not found" diff sample.col missing.col
run 2 "diff takes two files" diff sample.col
run 2 "raw 16-bit entries" diff grey-bgr555be.bin grey-bgr555le.bin
run 1 "" diff --from bgr555be grey-bgr555be.bin grey-bgr555le.bin

# Two inputs of one output name: refused before anything is written, naming both.
mkdir -p d1 d2 clash
cp sample.col d1/x.col
cp two.col d2/x.col
run 1 "^clash/x.col: both d1/x.col and d2/x.col would be written here; nothing was converted$" \
  convert --to col --output-dir clash d1/x.col d2/x.col
[ -z "$(ls -A clash)" ] || fail "a refused batch wrote $(ls -A clash)"
cp two.gpl d2/x.gpl
run 1 "both d1/x.col and d2/x.gpl" convert --to act --output-dir clash d1/x.col d2/x.gpl

# A file converted onto itself: refused when it would lose anything, through a link too;
# the same bytes again are harmless.
printf 'GIMP Palette\nName: keep\n1 2 3 first\n' >self.gpl
cp self.gpl self.before
ln -s self.gpl self-link.col
run 1 "is the input self.gpl itself" convert --to col self.gpl self-link.col
cmp -s self.gpl self.before || fail "converting onto itself changed self.gpl"
cp sample.col same.col
run 0 "" convert same.col same.col
cmp -s same.col sample.col || fail "converting a palette onto itself in its format changed it"

# Output that cannot be written is a failure, never a silent success.
for args in "info sample.col" "--help" "tiles --help" "--version"; do
  # shellcheck disable=SC2086
  "$tinvar" $args >/dev/full 2>err.txt
  status=$?
  if [ "$status" -ne 1 ] || ! grep -q "^tinvar: cannot write to standard output" err.txt; then
    fail "tinvar $args >/dev/full: status $status, said '$(cat err.txt)'"
  else
    pass
  fi
done

# remap: a picture as an indexed PNG of a palette's colours as the file holds them. The
# palette's own picture (pixel i has entry i) comes back with the same colours; quantize of
# it gives back its colours, exactly, since RGB565 holds them; a photograph is quantised.
run 0 "" convert --to png sample.col sample.png
run 0 "" remap sample.png sample.col remapped.png
run 0 "" diff remapped.png sample.col
[ "$(convert remapped.png rgb:- | md5sum)" = "$(convert sample.png rgb:- | md5sum)" ] ||
  fail "remap changed the colours of the palette's own picture"
convert -size 96x64 gradient:red-blue photo.png
for dither in none fs bayer pattern; do
  run 0 "" remap --dither "$dither" photo.png sample.col "photo-$dither.png"
  [ "$(identify -format '%wx%h %[type]' "photo-$dither.png")" = "96x64 Palette" ] ||
    fail "remap --dither $dither: $(identify "photo-$dither.png")"
done
cmp -s photo-none.png photo-fs.png && fail "Floyd-Steinberg changed nothing"
cmp -s photo-none.png photo-pattern.png && fail "the pattern dither changed nothing"
# A flat sky of exactly an entry's colour beside a grey gradient stays that entry under every
# dithering, though an entry just off it lies near, while the gradient is still dithered.
printf 'GIMP Palette\n0 0 0\n144 108 216\n136 112 208\n64 64 64\n96 96 96\n160 160 160\n' >sky.gpl
convert -size 16x16 'xc:rgb(144,108,216)' \( -size 16x16 'gradient:rgb(20,20,20)-rgb(240,240,240)' -rotate 90 \) \
  +append -depth 8 PNG24:sky.png
for dither in none fs bayer pattern; do
  run 0 "sky.gpl holds 6 colours" remap --dither "$dither" sky.png sky.gpl "sky-$dither.png"
  sky=$(convert "sky-$dither.png" -crop 16x16+0+0 -depth 8 -format %c histogram:info:-)
  [ "$(echo "$sky" | tr -s ' ')" = " 256: (144,108,216) #906CD8 srgb(144,108,216)" ] ||
    fail "remap --dither $dither drew the flat sky otherwise: $sky"
  convert "sky-$dither.png" -crop 16x16+16+0 +repage -depth 8 rgb:- >"sky-$dither.rgb"
done
for dither in fs bayer pattern; do
  cmp -s sky-none.rgb "sky-$dither.rgb" && fail "remap --dither $dither left the gradient undithered"
done
run 0 "" quantize sample.png q.col
[ "$(stat -c %s q.col)" -eq 512 ] || fail "quantize wrote $(stat -c %s q.col) bytes"
run 0 "" info q.col
cut -f2-4 out.txt | grep -vx "$(printf '0\t0\t0')" | sort >quantised.txt
run 0 "" info sample.col
cut -f2-4 out.txt | sort -u >sample-colours.txt
cmp -s quantised.txt sample-colours.txt || fail "quantize did not give back the palette's colours"
run 0 "" quantize --colours 16 --to gpl photo.png q16.gpl
[ "$(grep -cvE '^(GIMP|Name|Columns|#| *0 +0 +0\s)' q16.gpl)" -le 16 ] || fail "quantize --colours 16: $(head q16.gpl)"
run 0 "" quantize --to bgr555be photo.png q.bin
[ "$(stat -c %s q.bin)" -eq 512 ] || fail "quantize --to bgr555be wrote $(stat -c %s q.bin) bytes"
# What is wrong is said, and nothing is left behind.
run 1 "missing.png" remap missing.png sample.col never.png
run 1 "sample.col: .*expected a PNG, GIF, BMP or JPEG picture" quantize sample.col never.col
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x27\x10\0\0\x27\x10' >huge.png
run 1 "huge.png: a picture of 100000000 pixels; the largest read is 33554432" quantize huge.png never.col
run 1 "never.xyz: the name does not tell the format" quantize photo.png never.xyz
[ -e never.png ] || [ -e never.col ] || [ -e never.xyz ] && fail "a failed command left its output"
run 2 "--dither takes none, fs, bayer or pattern" remap --dither atkinson photo.png sample.col x.png
run 2 "--colours takes a number from 1 to 256" quantize --colours 0 photo.png x.col
run 2 "remap takes IMAGE, PALETTE and OUT.png" remap photo.png sample.col
run 2 "quantize takes IMAGE and OUT" quantize photo.png
run 2 "--dither is for remap" convert --dither fs sample.col x.gpl

# Outputs onto inputs are refused, through links too, and so is a PNG under another format's
# name; nothing is written.
cp sample.png pic.png
cp sample.col pal.col
ln pal.col pal-also.png
ln -s pic.png pic-link.png
run 1 "^pal-also.png: is the input pal.col itself" remap pic.png pal.col pal-also.png
run 1 "^pic.png: is the input pic.png itself" quantize pic.png pic.png
run 1 "^pic-link.png: is the input pic.png itself" quantize pic.png pic-link.png
run 1 "^out.col: the name says another format than PNG" remap pic.png pal.col out.col
cmp -s pal.col sample.col && cmp -s pic.png sample.png || fail "an input was written over"
[ -e out.col ] && fail "remap wrote out.col"

# Black that many pixels have is kept exactly, darkest first, beside (1, 1, 1); past the
# picture's colours the entries are black, as --help says.
convert -size 4x4 xc:'rgb(1,1,1)' -fill black -draw 'rectangle 0,0 3,1' -type TrueColor PNG24:half.png
run 0 "" quantize half.png half.col
run 0 "" info half.col
[ "$(head -n 1 out.txt | cut -f 2-4)" = "$(printf '0\t0\t0')" ] || fail "quantize lost black: $(head -n 2 out.txt)"
"$tinvar" --help | grep -q "past IMAGE's colours the entries are black" || fail "--help does not say what fills the rest"

# quantize --picture: the palette and the picture in its colours from one decoding; the
# picture's colour table is the palette itself.
run 0 "" quantize --colours 16 --picture photo-q.png --dither fs photo.png photo-q.col
[ "$(identify -format '%wx%h %[type]' photo-q.png)" = "96x64 Palette" ] || fail "quantize --picture: $(identify photo-q.png)"
run 0 "" diff photo-q.png photo-q.col
run 2 "quantize takes --dither with --picture" quantize --dither fs photo.png x.col
run 1 "^x.col: the name says another format than PNG" quantize --picture x.col photo.png y.col
run 1 "^photo.png: is the input photo.png itself" quantize --picture photo.png photo.png y.col
# Two outputs naming one file, however written: nothing is written.
run 1 "^./q2.png: names the file of q2.png too; two outputs cannot be one file" quantize photo.png q2.png --picture ./q2.png
ln -s q3.png q3-link.png
run 1 "^q3-link.png: names the file of q3.png too" quantize photo.png q3.png --picture q3-link.png
[ -e q2.png ] || [ -e q3.png ] && fail "a quantize with one file for two outputs wrote it"
run 2 "--picture is for quantize" convert --picture x.png sample.col y.gpl
[ -e x.col ] || [ -e y.col ] || [ -e y.gpl ] && fail "a refused quantize --picture wrote something"

# Banks and tiles: every 8x8 tile of the written pictures uses the indices of one bank, never
# a reserved colour 0; a picture cut short at its edges is said and still drawn; what is wrong
# with a layout or a tile size is said.
convert -size 100x60 gradient:red-blue -fill yellow -draw 'circle 50,30 50,10' photo-banks.png
run 0 "photo-banks.png: 100 x 60 pixels are no whole number of 8x8 tiles: the last column of tiles is 4 wide and the last row of tiles is 4 high" \
  quantize --banks 16x16 --reserve-zero --picture banks.png photo-banks.png banks.col
[ "$(identify -format '%wx%h %[type]' banks.png)" = "100x60 Palette" ] || fail "quantize --banks: $(identify banks.png)"
/usr/bin/python3 "$here/tile_banks.py" banks.png 8 8 16 --reserve-zero || fail "quantize --banks drew a tile from two banks"
run 0 "" diff banks.png banks.col
run 0 "" remap --banks 8x4 --tile 16x16 --dither fs sample.png sample.col banks-remap.png
/usr/bin/python3 "$here/tile_banks.py" banks-remap.png 16 16 4 || fail "remap --banks drew a tile from two banks"
run 2 "16 banks of 17 colours do not fit in the 256 entries of a palette" quantize --banks 16x17 photo.png x.col
run 2 "'8x0' is no tile size" remap --banks 16x16 --tile 8x0 photo.png sample.col x.png
run 2 "--tile and --reserve-zero go with --banks" quantize --tile 8x8 photo.png x.col
run 2 "quantize takes --colours or --banks, not both" quantize --colours 16 --banks 16x16 photo.png x.col
run 2 "quantize takes --colours without --machine: the SNES's banks set how many colours each tile has" quantize --machine snes --colours 16 photo.png x.col
run 2 "--banks, --tile and --reserve-zero are for remap and quantize" info --banks 16x16 sample.col
[ -e x.col ] || [ -e x.png ] && fail "a refused banks command wrote something"

# Levels and machines: info shows the fields at the levels chosen (entry 16 of the sample is
# (128, 0, 120): fields 16 and 15 of 31 in full range, 4 and 3 of 7 at the Mega Drive's
# measured levels, in its words), a machine sets the words, banks and levels at once, and
# what is wrong is said. On a machine the program's own files hold its words, as a save there
# writes them: the sample's RGB565 bytes are other colours as the Mega Drive's words.
run 0 "" info --levels full sample.col
[ "$(sed -n 17p out.txt | cut -f2-4)" = "$(printf '132\t0\t123')" ] || fail "info --levels full: $(sed -n 17p out.txt)"
run 0 "" convert --to md sample.col sample-md.bin
run 0 "" info --machine md sample-md.bin
[ "$(sed -n 17p out.txt | cut -f2-5)" = "$(printf '144\t0\t116\t0608')" ] || fail "info --machine md: $(sed -n 17p out.txt)"
run 0 "" convert --machine md sample-md.bin sample-md.col
cmp -s sample-md.bin sample-md.col || fail "convert --machine md did not write the Mega Drive's words into a .col"
run 0 "" info --machine md sample.col
# Entry 16's bytes 0F 80, high byte first: blue field 7, green 4, the unused bits written as 0.
[ "$(sed -n 17p out.txt | cut -f2-5)" = "$(printf '0\t144\t255\t0E80')" ] ||
  fail "info --machine md sample.col did not read its bytes as the Mega Drive's words: $(sed -n 17p out.txt)"
run 0 "no whole number of 8x8 tiles" quantize --machine gbc --layer sprites --picture gbc.png photo-banks.png gbc.col
/usr/bin/python3 "$here/tile_banks.py" gbc.png 8 8 4 --reserve-zero --entries 0-31 || fail "quantize --machine gbc --layer sprites drew a tile from two banks"
# Each layer draws from its own banks only: the SNES's backgrounds from entries 0-127 (never
# the sprites' 128-255), its sprites from 128-255, the Game Gear's sprites from the second
# bank; the Game Boy Color's backgrounds draw colour 0.
for case in "snes bg 16 --reserve-zero --entries 0-127" "snes sprites 16 --reserve-zero --entries 128-255" \
            "gg sprites 16 --reserve-zero --entries 16-31" "gbc bg 4 --entries 0-31"; do
  set -- $case
  run 0 "no whole number of 8x8 tiles" quantize --machine "$1" --layer "$2" --picture "layer-$1-$2.png" photo-banks.png "layer-$1-$2.col"
  m=$1 l=$2 k=$3; shift 3
  /usr/bin/python3 "$here/tile_banks.py" "layer-$m-$l.png" 8 8 "$k" "$@" || fail "quantize --machine $m --layer $l drew outside its banks"
done
# Transparent pixels with colour 0 reserved: each takes its bank's colour 0, and no opaque
# pixel does (the transparent ones are magenta, which no entry then holds).
convert -size 24x16 xc:'rgba(248,0,248,0)' -fill 'rgb(200,40,40)' -draw 'rectangle 2,2 9,13' \
  -fill 'rgb(40,40,200)' -draw 'rectangle 12,3 21,12' -fill 'rgb(240,240,40)' -draw 'point 5,5' sprite.png
run 0 "" quantize --banks 16x16 --reserve-zero --picture sprite-tiles.png sprite.png sprite.col
convert sprite.png -alpha extract -depth 8 gray:sprite-alpha.bin
/usr/bin/python3 - "$here" <<'PYTHON' || fail "quantize --reserve-zero: transparent pixels do not take colour 0"
import sys
sys.path.insert(0, sys.argv[1])
import tile_banks
width, height, rows = tile_banks.indices("sprite-tiles.png")
alpha = open("sprite-alpha.bin", "rb").read()
wrong = [(x, y) for y in range(height) for x in range(width)
         if (rows[y][x] % 16 == 0) != (alpha[y * width + x] < 128)]
if wrong:
    print("pixels drawn against their alpha:", wrong[:8])
sys.exit(1 if wrong else 0)
PYTHON
run 0 "" info sprite.col
grep -q "$(printf '\t248\t0\t248\t')" out.txt && fail "the transparent pixels' magenta took an entry"
run 0 "" info --machine gbc --layer bg sample.col
run 2 "snes has the layers bg and sprites" quantize --machine snes --layer window photo.png x.col
run 2 "md draws backgrounds and sprites from the same banks: give no --layer" info --machine md --layer bg sample.col
run 2 "--layer goes with --machine" info --layer bg sample.col
run 2 "--levels takes shifted, full or measured" info --levels bright sample.col
run 2 "unknown machine" info --machine c64 sample.col
run 2 "--machine sets the encoding, the banks and the levels: give none of them" remap --machine snes --banks 8x4 photo.png sample.col x.png
run 2 "--levels is for info, convert and remap" diff --levels full sample.col sample.col
[ -e x.png ] && fail "a refused levels command wrote something"

# On a machine its words are those of every raw file read and written: grey 115, which the
# SNES shows for field 14 in each channel, is 0x39CE low byte first (RGB565's 0x738E would be
# cyan there), in entry 1 (colour 0 of the bank is kept transparent), read back without --from
# and shown at its full-range levels.
convert -size 16x16 xc:'rgb(115,115,115)' grey115.png
run 0 "" quantize --machine snes grey115.png snes.bin
[ "$(od -An -tx1 --skip-bytes=2 --read-bytes=2 snes.bin | tr -d ' ')" = "ce39" ] || fail "quantize --machine snes wrote $(od -An -tx1 --skip-bytes=2 --read-bytes=2 snes.bin)"
run 0 "" info --machine snes snes.bin
[ "$(sed -n 2p out.txt)" = "$(printf '1\t115\t115\t115\tCE39')" ] || fail "info --machine snes: $(sed -n 2p out.txt)"
run 0 "" diff --machine snes snes.bin snes.bin
run 0 "" remap --machine snes grey115.png snes.bin grey-snes.png
run 0 "" convert --machine snes snes.bin snes.h
grep -q "0x39CE" snes.h || fail "convert --machine snes wrote the header in other words: $(sed -n 5p snes.h)"
run 1 "snes.bin: raw 16-bit entries in an encoding the content cannot tell; expected their encoding, named by --from ENCODING or --machine NAME" info snes.bin
run 2 "--machine sets the words of raw files: beside it --from and --to name a format, not an encoding" info --machine snes --from bgr555le snes.bin
run 2 "--machine sets the words of raw files" quantize --machine snes --to rgb565le grey115.png x.bin
[ -e x.bin ] && fail "a refused --machine command wrote something"

# One conversion on a machine: quantize's picture is what remap draws from the palette it
# wrote (the Neo Geo's dark bit and the Mega Drive's measured levels included), an 8-bit
# palette lists the levels shown, and the eye's simulation is of the colour shown.
convert -size 64x64 gradient:'#102030-#f0e0d0' ramp.png
for m in snes gba gbc md pce neogeo gg; do
  for out in col bin; do
    # The Game Boy Color's 3 colours a tile cannot hold the ramp exactly, and it says so.
    run 0 "$([ "$m" = gbc ] && echo "do not fit in 8 banks of 4")" quantize --machine "$m" --picture "q-$m.png" ramp.png "q-$m.$out"
    run 0 "" remap --machine "$m" ramp.png "q-$m.$out" "r-$m.png"
    cmp -s "q-$m.png" "r-$m.png" || fail "quantize --machine $m --picture (.$out) is not what remap draws from its palette"
  done
done
# The fit chooses among the colours the machine shows: a picture tiles drew comes back from
# tiles unchanged, pixel for pixel, and a flat (0, 181, 0) takes the SNES's green 22, which
# shows 181 at full range (0x02C0, low byte first, after the transparent colour 0).
run 0 "" tiles --machine snes --picture drawn-once.png ramp.png
run 0 "" tiles --machine snes --picture drawn-twice.png drawn-once.png
convert drawn-once.png rgb:drawn-once.rgb && convert drawn-twice.png rgb:drawn-twice.rgb &&
  cmp -s drawn-once.rgb drawn-twice.rgb || fail "tiles --machine snes changed a picture it drew"
convert -size 8x8 xc:'rgb(0,181,0)' green181.png
run 0 "" tiles --machine snes --palette green181.pal green181.png
[ "$(od -An -tx1 --skip-bytes=2 --read-bytes=2 green181.pal | tr -d ' ')" = "c002" ] ||
  fail "tiles --machine snes gave (0, 181, 0) the word $(od -An -tx1 --skip-bytes=2 --read-bytes=2 green181.pal)"
run 0 "" quantize --machine md --to gpl ramp.png md.gpl
levels=$(grep -E '^ *[0-9]+ +[0-9]+ +[0-9]+' md.gpl | awk '{print $1; print $2; print $3}' | sort -nu | tr '\n' ' ')
case "$levels" in *[!0-9\ ]*|"") fail "md.gpl: $levels" ;; esac
for v in $levels; do
  case " 0 52 87 116 144 172 206 255 " in *" $v "*) ;; *) fail "quantize --machine md --to gpl lists $v, no measured level" ;; esac
done
run 0 "" convert --machine md sample.col shown-md.gpl
run 0 "" info --simulate protan shown-md.gpl
cut -f6-8 out.txt >seen-direct.txt
run 0 "" info --machine md --simulate protan sample.col
cut -f6-8 out.txt >seen-md.txt
cmp -s seen-direct.txt seen-md.txt || fail "info --machine md --simulate simulates another colour than the one shown"
# convert --levels: an 8-bit format gets the fields at full range (entry 31's red 248 is 255
# there) and comes back to the same words.
run 0 "" convert --levels full sample.col full.gpl
grep -q "^255   0   0	Index 31$" full.gpl || fail "convert --levels full: $(sed -n 36p full.gpl)"
run 0 "" convert --levels full full.gpl full.col
cmp -s full.col sample.col || fail "convert --levels full did not come back to the same words"

# quantize of an indexed picture gives its own table, index for index.
run 0 "" quantize photo-none.png table.col
cmp -s table.col sample.col || fail "quantize of an indexed picture changed its table"

# A 16-bit picture larger than 4096 x 4096 (Qt's own allocation limit) is read.
convert -size 4200x4100 xc:'#336699' -depth 16 PNG48:big16.png
run 0 "" quantize --colours 2 big16.png big16.col

# What is wrong with a picture is said once, by its cause, with nothing else on the error
# stream: too large by its size alone (a sparse file, never read), a broken PNG, a BMP whose
# pixels would lie past its end.
truncate -s 300M sparse.png
run 1 "^sparse.png: too large for a picture; expected at most 256 MiB$" quantize sparse.png never.col
cp sample.png broken.png
printf 'XXXX' | dd of=broken.png bs=1 seek=$(($(stat -c %s sample.png) - 30)) conv=notrunc status=none
run 1 "^broken.png: .*\(.*\); expected a PNG, GIF, BMP or JPEG picture$" quantize broken.png never.col
[ "$(wc -l <err.txt)" -eq 1 ] || fail "a broken PNG said more than one line: $(cat err.txt)"
printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\xff\xff\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >past.bmp
run 1 "^past.bmp: pixel data past the end of the file; expected a PNG, GIF, BMP or JPEG picture$" quantize past.bmp never.col
[ "$(wc -l <err.txt)" -eq 1 ] || fail "a BMP past its end said more than one line: $(cat err.txt)"

# diff's trouble is 2, as cmp's: output that cannot be written, or a threshold that is none.
"$tinvar" diff sample.col changed.col >/dev/full 2>err.txt
status=$?
[ "$status" -eq 2 ] && grep -q "^tinvar: cannot write to standard output" err.txt ||
  fail "diff >/dev/full: status $status, said '$(cat err.txt)'"
run 2 "--threshold takes a distance" diff --threshold nan sample.col changed.col

# A folder that is not there is named as such.
run 1 "^nodir/x.col: the folder nodir does not exist$" convert sample.col nodir/x.col
run 1 "^nodir/x.png: the folder nodir does not exist$" remap pic.png pal.col nodir/x.png

# C headers compile, whatever their names, two of one encoding in one file included.
for name in int static uint16_t rgb444be_t INT8_MAX sea; do
  run 0 "" convert --to h --encoding rgb444be sample.col "$name.h"
done
printf '#include "%s.h"\n' int static uint16_t rgb444be_t INT8_MAX sea >use.c
printf 'int main(void) { return palette_int[0] + palette_static[1] + palette_uint16_t[2] +\n' >>use.c
printf '  palette_rgb444be_t[3] + palette_INT8_MAX[4] + sea[5]; }\n' >>use.c
gcc -std=c99 -pedantic-errors -Wall -Werror -c use.c -o use.o 2>err.txt || fail "the headers do not compile: $(cat err.txt)"
# A header named after the guard it would have: the array's name steps aside.
run 0 "" convert --to h --encoding md sample.col TINVAR_MD_T.h
printf '#include "TINVAR_MD_T.h"\nint main(void) { return palette_TINVAR_MD_T[0]; }\n' >guard.c
gcc -std=c99 -pedantic-errors -Wall -Werror -c guard.c -o guard.o 2>err.txt || fail "a header named after its guard does not compile: $(cat err.txt)"
run 0 "" convert sample.col own.h
printf '#include "own.h"\n#include <stddef.h>\nsize_t n = sizeof own;\n' >own.c
gcc -std=c99 -pedantic-errors -Wall -Werror -c own.c -o own.o 2>err.txt || fail "the RGB565 header does not compile: $(cat err.txt)"

# tiles: what each machine loads, decoded by the machine's own layouts (machine_tiles.py),
# draws exactly the picture written beside it; a picture not of whole tiles is padded.
convert -size 44x30 gradient:red-blue -fill 'rgb(20,200,40)' -draw 'rectangle 3,3 12,12' screen.png
for m in snes:16 gba:16 gbc:4 md:16 pce:16 gg:16; do
  name=${m%%:*} k=${m##*:}
  attributes=()
  [ "$name" = gbc ] && attributes=(--attributes "$name.atr")
  run 0 "padded to 48 × 32" tiles --machine "$name" --tiles "$name.chr" --map "$name.map" \
    "${attributes[@]}" --palette "$name.pal" --picture "$name-drawn.png" screen.png
  grep -qE "^[0-9]+ tiles of [0-9,]+, a map of 6 × 4$" out.txt || fail "tiles --machine $name said: $(cat out.txt)"
  /usr/bin/python3 "$here/machine_tiles.py" "$name" "$k" "$name-drawn.png" "$name.chr" "$name.map" \
    "${attributes[@]:1}" || fail "tiles --machine $name: the bytes do not draw the picture"
done
[ "$(stat -c %s md.pal)" -eq 128 ] || fail "the Mega Drive's palette is not its 64 words"
[ "$(stat -c %s gbc.pal)" -eq 64 ] || fail "the Game Boy Color's background palettes are not 32 words"
run 0 "padded" tiles --machine snes --no-flip --no-dedupe --blank-first --tiles all.chr screen.png
[ "$(stat -c %s all.chr)" -eq $(((6 * 4 + 1) * 32)) ] || fail "--no-dedupe --blank-first did not store every cell and a blank"
# C headers of the tiles, the map and the palette compile beside the palette headers.
run 0 "padded" tiles --machine snes --tiles title_tiles.h --map title_map.h --palette title_pal.h screen.png
run 0 "" convert --machine snes sample.col snes_palette.h
cat > tiles.c <<'C'
#include "title_tiles.h"
#include "title_map.h"
#include "title_pal.h"
#include "snes_palette.h"
unsigned size(void) { return TITLE_TILES_LENGTH + TITLE_MAP_LENGTH + TITLE_PAL_LENGTH + title_map[0] + title_tiles[0] + title_pal[0] + snes_palette[0]; }
C
gcc -std=c99 -pedantic-errors -Wall -Werror -c tiles.c -o tiles.o 2>err.txt || fail "the tiles' headers do not compile: $(cat err.txt)"
grep -q "static const uint16_t title_map\[TITLE_MAP_LENGTH\]" title_map.h || fail "the map header holds no words"
# A sheet of tiles alone has any number of them; with a map, no more than the map names.
convert -seed 3 -size 400x200 plasma:fractal sheet.png
run 0 "do not fit in 2 banks" tiles --machine gg --tiles sheet.chr sheet.png
run 1 "Game Gear maps hold at most 32 × 28" tiles --machine gg --tiles sheet2.chr --map sheet2.map sheet.png
[ -e sheet2.chr ] && fail "a refused tiles wrote its tiles"
# Tiles of other depths fit banks of their colours: the SNES's 2 bits its 8 palettes of 4,
# 8 bits one palette of 256, which takes no offset; a palette file holds the banks fitted
# from the offset, within colour memory; a Game Boy Color map needs its attributes to say
# the cells of other palettes.
convert -size 16x8 xc:red -fill white -draw 'point 1,1' -fill lime -draw 'point 2,2' \
  -fill blue -draw 'rectangle 8,0 15,7' -fill black -draw 'point 9,1' -fill cyan \
  -draw 'point 10,2' two.png  # three colours a tile, six in all
run 0 "" tiles --machine snes --bpp 2 --tiles two.chr --map two.map two.png
[ "$(stat -c %s two.chr)" -eq 32 ] || fail "SNES 2-bit tiles: $(stat -c %s two.chr) bytes for two tiles"
run 1 "take no palette offset" tiles --machine gba --bpp 8 --palette-offset 2 --tiles two.chr two.png
run 0 "" tiles --machine snes --tile-base 100 --map based.map two.png
first=$(od -An -tu2 --read-bytes=2 based.map | tr -d ' ')
[ $((first & 1023)) -eq 100 ] || fail "--tile-base 100: the map's first cell names tile $((first & 1023))"
run 0 "" tiles --machine gba --palette-offset 14 --palette two.pal two.png
[ "$(stat -c %s two.pal)" -eq 64 ] || fail "GBA palettes 14 and 15: $(stat -c %s two.pal) bytes"
run 1 "the map alone cannot say the palettes, flips or tiles past 255 of 1 of its 2 cells" tiles --machine gbc --map two.map two.png
run 0 "" tiles --machine gbc --map two.map --attributes two.atr two.png
# Several screens, one set: one tile file and palette, a map and picture each, which the
# machine's layouts decode back from the one tile file; every tile stored once across them.
convert -seed 5 -size 64x48 plasma:fractal -colors 12 +dither room1.png
convert room1.png -flop -crop 40x48+0+0 +repage room2.png  # room1's tiles, mirrored
convert -seed 9 -size 48x32 plasma:fractal -colors 10 +dither room3.png
run 0 "" tiles --machine snes room1.png room2.png room3.png --tiles level.chr --palette level.pal \
  --map '{name}.map' --picture '{name}-drawn.png'
for room in room1 room2 room3; do
  /usr/bin/python3 "$here/machine_tiles.py" snes 16 "$room-drawn.png" level.chr "$room.map" ||
    fail "$room is not drawn from the set's tiles"
done
"$tinvar" tiles --machine snes room1.png --tiles alone.chr >/dev/null
[ "$(stat -c %s level.chr)" -le $(($(stat -c %s alone.chr) + 6 * 32 * 32)) ] ||
  fail "the set stores tiles of room2 apart from room1's"
run 2 "with several IMAGEs --map names a file for each: put \{name\} in it" tiles --machine snes room1.png room2.png --map level.map
# What video memory holds beside the map, not what the map can name: the Game Gear's 16 KiB
# hold 448 tiles beside its name table and sprite table.
convert -seed 4 -size 256x224 plasma:fractal screen-gg.png
run 1 "more than the 448 that fit in its 16,384 bytes of video memory beside its 1,792-byte map and its 256-byte sprite table" tiles --machine gg --tiles gg2.chr --map gg2.map screen-gg.png
[ -e gg2.chr ] && fail "a refused tiles wrote its tiles"
# What cannot be is refused with its reason, and nothing is written.
run 1 "Neo Geo draws no tiles from a map" tiles --machine neogeo --tiles ng.chr screen.png
[ -e ng.chr ] && fail "a refused tiles wrote its tiles"
run 0 "" tiles --machine neogeo --palette ng.pal screen.png
run 1 "SNES tiles have 2, 4 or 8 bits a pixel, not 3" tiles --machine snes --bpp 3 --tiles bad.chr --map bad.map screen.png
[ -e bad.map ] && fail "a refused tiles wrote its map"
run 1 "--attributes is for the Game Boy Color" tiles --machine snes --attributes x.atr screen.png
run 1 "sprites are placed by the program" tiles --machine snes --layer sprites --tiles x.chr screen.png
run 1 "is the input screen.png itself" tiles --machine snes --tiles screen.png screen.png
run 2 "tiles needs at least one of" tiles --machine snes screen.png
run 2 "tiles takes --machine NAME" tiles --tiles x.chr screen.png
run 2 "--map is for tiles" info --map x.map sample.col

# tiles over the set it wrote before, on a disk too small for the new one: the message names
# the file that did not fit, and the old set stays byte for byte with nothing left beside it.
# In a 96 KiB tmpfs of a private mount namespace (root, as in CI); skipped where there is none.
convert -seed 3 -size 256x248 plasma:fractal large.png  # 992 tiles of 8 bits: video memory full
if unshare -m true 2>/dev/null; then
  mkdir -p small kept
  # shellcheck disable=SC2016
  unshare -m bash -c '
    mount -t tmpfs -o size=96k tinvar-small small || exit 77
    set -- tiles --machine snes --bpp 8 --tiles small/t.chr --map small/t.map --palette small/t.pal --picture small/t.png
    "$0" "$@" screen.png >/dev/null 2>&1 || { echo "the old set was not written"; exit 1; }
    cp -p small/* kept/
    "$0" "$@" large.png >/dev/null 2>err.txt && { echo "the large set fit"; exit 1; }
    grep -qE "^small/t\.(chr|map|pal|png): Disk full$" err.txt || { echo "it said: $(cat err.txt)"; exit 1; }
    [ "$(ls -A small)" = "$(ls -A kept)" ] || { echo "left: $(ls -A small)"; exit 1; }
    for file in kept/*; do cmp -s "$file" "small/${file#kept/}" || { echo "${file#kept/} changed"; exit 1; }; done
  ' "$tinvar" >small.txt 2>&1
  case $? in
    0) pass ;;
    77) echo "skipped: tiles on a full disk (cannot mount a tmpfs here)" ;;
    *) fail "tiles on a full disk: $(cat small.txt)" ;;
  esac
else
  echo "skipped: tiles on a full disk (no private mount namespace)"
fi

# Usage errors: one line that names what is wrong, then where the command's help is, on
# standard error alone, status 2. A row: the command (empty when none was recognised), what
# is said, the words.
while IFS='|' read -r verb said words; do
  read -ra words <<<"$words"
  "$tinvar" "${words[@]}" >out.txt 2>err.txt </dev/null
  status=$?
  printf '%s: %s\nTry '"'"'%s --help'"'"'\n' "tinvar${verb:+ $verb}" "$said" "tinvar${verb:+ $verb}" >want.txt
  if [ "$status" -ne 2 ] || [ -s out.txt ] || ! cmp -s want.txt err.txt; then
    fail "tinvar ${words[*]}: status $status, said '$(cat err.txt)', printed $(wc -c <out.txt) bytes"
  else
    pass
  fi
done <<'CASES'
convert|Unknown option 'frobnicate'.|convert --frobnicate sample.col x.gpl
convert|Missing value after '--to'.|convert sample.col --to
convert|convert takes INPUT and OUTPUT|convert sample.col
convert|--output-dir needs --to|convert --output-dir many sample.col
convert|unknown format; see tinvar --help for the formats|convert --to bmp sample.col x.bmp
info|Unknown option 'frobnicate'.|info --frobnicate sample.col
info|Missing value after '--from'.|info sample.col --from
info|info takes one FILE|info
diff|Unknown option 'frobnicate'.|diff --frobnicate sample.col sample.col
diff|Missing value after '--threshold'.|diff sample.col sample.col --threshold
diff|diff takes two files, A and B|diff sample.col
remap|Unknown option 'frobnicate'.|remap --frobnicate photo.png sample.col x.png
remap|Missing value after '--dither'.|remap photo.png sample.col x.png --dither
remap|remap takes IMAGE, PALETTE and OUT.png|remap photo.png sample.col
quantize|Unknown option 'frobnicate'.|quantize --frobnicate photo.png x.col
quantize|Missing value after '--colours'.|quantize photo.png x.col --colours
quantize|quantize takes IMAGE and OUT|quantize photo.png
tiles|Unknown option 'frobnicate'.|tiles --machine snes --frobnicate screen.png
tiles|Missing value after '--machine'.|tiles screen.png --machine
tiles|tiles takes one IMAGE, or several for one set|tiles --machine snes --tiles x.chr
|unknown option --frobnicate|--frobnicate
|unknown command 'convrt'; the commands are convert, info, diff, remap, quantize and tiles|convrt --to gpl sample.col x.gpl
|unknown command 'tile'; the commands are convert, info, diff, remap, quantize and tiles|tile --help
CASES
[ -e x.gpl ] || [ -e x.png ] || [ -e x.col ] || [ -e x.chr ] && fail "a usage error wrote something"

# Each command's help alone, on standard output, status 0: its usage first, no other
# command's.
for verb in convert info diff remap quantize tiles; do
  for help in --help -h; do
    run 0 "" "$verb" "$help"
    [ "$(head -n 2 out.txt | cut -d ' ' -f 1-4)" = "$(printf 'Usage:\n  tinvar %s' "$verb")" ] ||
      fail "tinvar $verb $help begins: $(head -n 2 out.txt)"
    other=$(grep -E "^  tinvar [a-z]" out.txt | grep -vE "^  tinvar $verb " | head -n 1)
    [ -z "$other" ] || fail "tinvar $verb $help shows another command: $other"
  done
done

# The window with no display to open: one plain line and status 1, never Qt's abort.
( unset QT_QPA_PLATFORM; run 1 "^tinvar: cannot open a display, since DISPLAY is not set: the window needs a desktop session" sample.col
  DISPLAY=:77 run 1 "^tinvar: cannot open the display ':77': the window needs a desktop session; the command-line tools \(tinvar --help\) work without one$"
  exit "$failures" ) || failures=$((failures + $?))

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
