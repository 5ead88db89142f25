#!/usr/bin/env bash
# PDF output of the ImageMagick routes: a 12-megapixel PNG with transparency
# (the flatten route) and the same picture as a TIFF (the TIFF route), each
# converted as a conversion run does (the tool writes a lossless page
# picture, the program's PDF writer wraps it) against `convert` writing the
# PDF itself with the same arguments. Run from the repository after
# `make build`; the `convert` side needs root (or `unshare -r`), see
# bench/README.md. WORK=folder keeps the pictures; RUNS=n (10).
set -euo pipefail

bin=${BUILD:-build}/bin
work=${WORK:-$(mktemp -d)}
runs=${RUNS:-10}
png=$work/photo-alpha.png
tif=$work/photo.tif
[ -s "$png" ] || convert-im6.q16 -size 4000x3000 -seed 1 plasma:red-blue \
  \( +clone -fill black -colorize 100 -fill white -draw "circle 2000,1500 2000,100" \) \
  -alpha off -compose copy_opacity -composite "$png"
[ -s "$tif" ] || convert-im6.q16 -size 4000x3000 -seed 1 plasma:red-blue -compress lzw "$tif"

# Debian's ImageMagick policy forbids the PDF coder. Its convert runs in a
# private mount namespace that sees a copy of the policy without that line.
grep -v 'pattern="PDF"' /etc/ImageMagick-6/policy.xml >"$work/policy.xml"
direct() {  # convert arguments, in the namespace
  echo "unshare -m sh -c 'mount --bind $work/policy.xml /etc/ImageMagick-6/policy.xml \
&& exec convert-im6.q16 $*'"
}

for case in "png|$png|$(direct "$png" -background white -flatten -alpha off "$work/m-png.pdf")" \
            "tif|$tif|$(direct "$tif" "$work/m-tif.pdf")"; do
  IFS='|' read -r name src magick <<<"$case"
  route="$bin/pdf_bench $src $work/p-$name.pdf"
  hyperfine --warmup 1 --runs "$runs" -n "route ($name)" "$route" -n "convert ($name)" "$magick"
  for cmd in "$route" "$magick"; do
    peak=$( { /usr/bin/time -v sh -c "$cmd" >/dev/null; } 2>&1 | awk '/Maximum resident/ {print $6}')
    echo "peak resident $((peak / 1024)) MiB: ${cmd%% *}"
  done
done
ls -l "$work"/*.pdf
