#!/usr/bin/env bash
# The ImageMagick routes against convert started directly with the same
# arguments, each to JPEG: a 24-megapixel photo-like picture as JPEG (the
# JPEG route), as LZW TIFF (the TIFF route) and as PNG with a transparent
# border (the flatten route), and a 64 x 48 HEIC, where the route's own
# constant cost shows most. Run from the repository after `make build`.
# WORK=folder keeps the pictures; RUNS=n (10) runs per side and round;
# ROUNDS=n (2) hyperfine rounds, the order of the two sides swapped in each.
set -euo pipefail

bin=${BUILD:-build}/bin
runs=${RUNS:-10}
rounds=${ROUNDS:-2}
work=${WORK:-$(mktemp -d)}
mkdir -p "$work"
photo=$work/photo.jpg

[ -s "$photo" ] || convert -size 6000x4000 -seed 7 plasma:red-blue -quality 92 "$photo"
[ -s "$work/photo.tif" ] || convert "$photo" -compress lzw "$work/photo.tif"
[ -s "$work/alpha.png" ] || convert "$photo" \
  \( +clone -fill black -colorize 100 -fill white -draw "circle 3000,2000 3000,150" \) \
  -alpha off -compose copy_opacity -composite "$work/alpha.png"
[ -s "$work/tiny.heic" ] || convert -size 64x48 gradient:red-blue "$work/tiny.heic"

# In one process, the two sides alternating run by run; then the output
# check alone and the whole decode that it replaced.
for src in photo.jpg photo.tif alpha.png; do
  echo "== $src"
  "$bin/magick_route_bench" "$work/$src" jpg "$runs"
done
echo "== tiny.heic"
"$bin/magick_route_bench" "$work/tiny.heic" jpg $((runs * 10))

# Whole programs: the route through the image processor, and convert with
# the route's own arguments. The rounds swap the order, so that a load that
# changes while they run weighs on both sides.
compare() {  # source, convert's arguments with SRC for the source
  local src=$work/$1 args=$2
  local route="$bin/magick_route_bench --once $src $work/route.jpg"
  local direct="/usr/bin/convert ${args/SRC/$src} $work/direct.jpg"
  for round in $(seq "$rounds"); do
    if ((round % 2)); then set -- "$route" "$direct"; else set -- "$direct" "$route"; fi
    hyperfine -N --warmup 1 --runs "$runs" "$1" "$2"
  done
}
# What every start of the benchmark program costs before it converts
# anything (a missing source fails at once); a conversion run pays it once.
hyperfine -N -i --warmup 3 --runs $((runs * 3)) "$bin/magick_route_bench --once $work/none.jpg $work/none-out.jpg"
compare photo.jpg "-quality 100% SRC -auto-orient -background white -alpha remove"
compare photo.tif "SRC -auto-orient -background white -alpha remove"
compare alpha.png "SRC -auto-orient +repage -background white -flatten -alpha off"

# Grey of the TIFF route into JPEG: the text before the picture was brought
# into sRGB, and the text now. On an sRGB picture the step finds nothing to
# do; on a CMYK one it is the conversion that makes the grey right.
[ -s "$work/cmyk.tif" ] || convert "$work/photo.tif" -colorspace CMYK -compress lzw "$work/cmyk.tif"
grey_before="-auto-orient -background white -alpha remove -grayscale Rec601Luma -quality 100"
grey_now="-auto-orient -colorspace sRGB -background white -alpha remove -grayscale Rec601Luma +profile icc,icm -quality 100"
for src in photo.tif cmyk.tif; do
  hyperfine -N --warmup 1 --runs "$runs" \
    "/usr/bin/convert $work/$src $grey_before $work/grey-before.jpg" \
    "/usr/bin/convert $work/$src $grey_now $work/grey-now.jpg"
done

for cmd in "$bin/magick_route_bench --once $photo $work/route.jpg" \
  "/usr/bin/convert -quality 100% $photo -auto-orient -background white -alpha remove $work/direct.jpg"; do
  peak=$(/usr/bin/time -v $cmd 2>&1 | awk '/Maximum resident/ {print $6}')
  echo "peak resident $((peak / 1024)) MiB: ${cmd%% *}"
done
