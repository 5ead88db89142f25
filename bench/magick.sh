#!/usr/bin/env bash
# The ImageMagick routes against convert started directly, on a 12-megapixel
# photo-like picture as HEIC (the HEIC route) and as PNG with transparency
# (the flatten route), and on a 64 x 48 HEIC, where the route's own constant
# cost shows most. WORK=folder keeps the pictures; RUNS=n (10).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
runs=${RUNS:-10}
work=${WORK:-$(mktemp -d)}
mkdir -p "$work"

[ -f "$work/photo.heic" ] || /usr/bin/convert -size 4000x3000 -seed 1 plasma:red-blue "$work/photo.heic"
[ -f "$work/alpha.png" ] || /usr/bin/convert -size 4000x3000 -seed 1 plasma:red-blue \
    \( +clone -fill black -colorize 100 -fill white -draw "circle 2000,1500 2000,100" \) \
    -alpha off -compose copy_opacity -composite "$work/alpha.png"
[ -f "$work/tiny.heic" ] || /usr/bin/convert -size 64x48 gradient:red-blue "$work/tiny.heic"

"$bin/magick_route_bench" "$work/photo.heic" jpg "$runs"
"$bin/magick_route_bench" "$work/alpha.png" jpg "$runs"
"$bin/magick_route_bench" "$work/tiny.heic" jpg $((runs * 10))

# The launcher alone, as a whole command, against convert.
hyperfine -N --runs $((runs * 10)) --warmup 3 \
    "$bin/tools/magick convert $work/tiny.heic $work/out1.jpg" \
    "/usr/bin/convert $work/tiny.heic $work/out2.jpg"
/usr/bin/time -v "$bin/magick_route_bench" "$work/photo.heic" jpg 1 2>&1 | grep -E "Maximum resident"
