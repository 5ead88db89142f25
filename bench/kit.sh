#!/usr/bin/env bash
# The imaging kit on a 24-megapixel JPEG: four conversions through Pictrans's
# image processor, each beside ImageMagick's `convert` and libvips' `vips`
# doing the same work (and, for BMP, libjpeg-turbo's `djpeg`, the decode
# floor). Run from the repository after `make build`.
set -euo pipefail

bin=${BUILD:-build}/bin
work=${WORK:-$(mktemp -d)}
runs=${RUNS:-10}
photo=$work/photo-24mp.jpg
[ -s "$photo" ] ||
  convert-im6.q16 -size 6000x4000 -seed 7 plasma:red-blue -quality 92 "$photo"
cjk=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
text="Pictrans 水印"

# name|command, four blocks separated by "--".
commands=(
  "pictrans|$bin/kit_bench bmp $photo $work/p.bmp"
  "djpeg|djpeg -bmp -outfile $work/d.bmp $photo"
  "convert|convert-im6.q16 $photo BMP3:$work/m.bmp"
  "vips|vips copy $photo $work/v.bmp"
  --
  "pictrans|$bin/kit_bench grey-png $photo $work/p.png"
  "convert|convert-im6.q16 $photo -colorspace Gray -quality 45 $work/m.png"
  "vips|vips colourspace $photo $work/v.png[compression=4,filter=all] b-w"
  --
  "pictrans|$bin/kit_bench resize-50 $photo $work/p-half.jpg"
  "convert|convert-im6.q16 $photo -sample 50% -quality 90 $work/m-half.jpg"
  "vips|vips resize $photo $work/v-half.jpg[Q=90] 0.5 --kernel nearest"
  --
  "pictrans|$bin/kit_bench watermark $photo $work/p-mark.jpg"
  "convert|convert-im6.q16 -font $cjk -pointsize 96 $photo -fill red -gravity northwest \
-annotate +2700+1950 '$text' -quality 90 $work/m-mark.jpg"
  "vips|vips text $work/t.v '$text' --font 'DejaVu Sans 72' --dpi 96 \
&& vips linear $work/t.v $work/r.v 0 255 --uchar && vips linear $work/t.v $work/z.v 0 0 --uchar \
&& vips bandjoin '$work/r.v $work/z.v $work/z.v $work/t.v' $work/o.v \
&& vips copy $work/o.v $work/o2.v --interpretation srgb \
&& vips composite2 $photo $work/o2.v $work/v-mark.jpg[Q=90] over --x 2700 --y 1950"
)

run_block() {
  local args=() entry
  for entry in "$@"; do args+=(-n "${entry%%|*}" "${entry#*|}"); done
  hyperfine --warmup 1 --runs "$runs" "${args[@]}"
  for entry in "$@"; do
    peak=$( { /usr/bin/time -v sh -c "${entry#*|}" >/dev/null; } 2>&1 |
      awk '/Maximum resident/ {print $6}')
    echo "${entry%%|*}: peak resident $((peak / 1024)) MiB"
  done
}

block=()
for entry in "${commands[@]}" --; do
  if [ "$entry" = -- ]; then
    run_block "${block[@]}"
    block=()
  else
    block+=("$entry")
  fi
done
