#!/usr/bin/env bash
# Seeds for the fuzz targets, made by the tools here: small real files of
# every format and of the variants the decoders branch on.
#   tests/fuzz-seeds.sh CORPUS_FOLDER
# makes CORPUS_FOLDER/<target>/ for each target that `make fuzz` runs.
set -euo pipefail
corpus=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

src=$work/src.png
convert -size 13x9 -seed 2 plasma: "$src"
alpha=$work/alpha.png
convert "$src" -alpha set -channel A -fx 'i/w' +channel "$alpha"
grey=$work/grey.png
convert "$src" -colorspace Gray "$grey"

seed() {  # target name options...
  local target=$1 name=$2
  shift 2
  mkdir -p "$corpus/$target"
  convert "$@" "$corpus/$target/$name"
}

for f in "$src" "$alpha" "$grey"; do
  base=$(basename "$f" .png)
  seed png "$base.png" "$f"
  seed png "$base-16.png" "$f" -depth 16
  seed png "$base-interlaced.png" "$f" -interlace PNG
  seed gif "$base.gif" "$f"
  seed tif "$base.tif" "$f"
  seed tif "$base-lzw.tif" "$f" -compress lzw
  seed tif "$base-zip16.tif" "$f" -depth 16 -compress zip
  seed tga "$base.tga" "$f"
  seed tga "$base-rle.tga" "$f" -compress RLE
  seed bmp "$base.bmp" "$f"
  seed ico "$base.ico" "$f"
  seed pcx "$base.pcx" "$f"
  seed jp2 "$base.jp2" "$f"
  seed jpc "$base.j2k" "$f"
  seed pgx "$base.pgx" "$f"
  seed pnm "$base.pnm" "$f"
  seed pnm "$base.pam" "$f"
  seed ras "$base.ras" "$f"
  seed mng "$base.mng" "$f"
  seed psd "$base.psd" "$f"
done
seed gif interlaced.gif "$src" -interlace GIF
convert "$src" TIFF64:"$corpus/tif/big.tif"
seed tif jpeg.tif "$src" -compress jpeg
# Sample layouts that libtiff's RGBA interface refuses.
seed tif grey12.tif "$grey" -depth 12
seed tif planar10.tif "$src" -depth 10 -interlace Plane
seed tif cmyk16.tif "$src" -colorspace CMYK -depth 16
# A GIF without any colour table: four pixels of 8-bit indices.
printf 'GIF89a\x04\x00\x01\x00\x07\x00\x00,\x00\x00\x00\x00\x04\x00\x01\x00\x00\x08\x07\x00\x01\x90\x41\xf6\x2f\x20\x00;' \
  >"$corpus/gif/no-table.gif"
seed tga palette.tga "$src" -type Palette
seed pnm ascii.pnm "$src" -compress none
seed wbmp a.wbmp "$grey"
seed psd cmyk.psd "$src" -colorspace CMYK
seed jpg a.jpg "$src"
seed jpg grey.jpg "$grey"
seed jpg progressive.jpg "$src" -interlace JPEG
seed jpg cmyk.jpg "$src" -colorspace CMYK
convert "$src" "$work/src.ppm"
cjpeg -arithmetic "$work/src.ppm" >"$corpus/jpg/arithmetic.jpg"
# HEIF for the box reader: heif-enc writes an odd-sized picture as a grid of
# one tile, an even-sized one plainly; then a thumbnail, two pictures, and
# "mif1" as the major brand.
heif=$corpus/heifsize
mkdir -p "$heif"
convert "$src" -crop 12x8+0+0 +repage "$work/even.png"
heif-enc -q 30 -o "$heif/grid.heic" "$src" >/dev/null
heif-enc -q 30 -o "$heif/plain.heic" "$work/even.png" >/dev/null
heif-enc -q 30 -t 4 -o "$heif/thumbnail.heic" "$work/even.png" >/dev/null
heif-enc -q 30 -o "$heif/two.heic" "$work/even.png" "$src" >/dev/null
cp "$heif/grid.heic" "$heif/mif1.heic"
printf mif1 | dd of="$heif/mif1.heic" bs=1 seek=8 conv=notrunc status=none
# The target that detects the format gets one of each.
mkdir -p "$corpus/any"
for format in bmp gif ico jp2 jpc jpg mng pcx pgx png pnm psd ras tga tif wbmp; do
  files=("$corpus/$format"/*)
  cp "${files[0]}" "$corpus/any/$format-$(basename "${files[0]}")"
done
