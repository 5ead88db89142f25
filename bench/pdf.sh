#!/usr/bin/env bash
# PDF output of a 24-megapixel JPEG: Pictrans against ImageMagick's
# `convert x.jpg x.pdf`, side by side. Run from the repository after
# `make build`; needs root (or `unshare -r`) for the ImageMagick side, see
# bench/README.md.
set -euo pipefail

bin=${BUILD:-build}/bin
work=${WORK:-$(mktemp -d)}
photo=$work/photo-24mp.jpg
[ -s "$photo" ] ||
  convert-im6.q16 -size 6000x4000 -seed 7 plasma:red-blue -quality 92 "$photo"

# Debian's ImageMagick policy forbids the PDF coder. Its convert runs in a
# private mount namespace that sees a copy of the policy without that line.
grep -v 'pattern="PDF"' /etc/ImageMagick-6/policy.xml >"$work/policy.xml"
magick_pdf="unshare -m sh -c 'mount --bind $work/policy.xml /etc/ImageMagick-6/policy.xml \
&& exec convert-im6.q16 $photo $work/magick.pdf'"

hyperfine --warmup 1 --runs ${RUNS:-10} \
  -n pictrans "$bin/pdf_bench $photo $work/pictrans.pdf" \
  -n "convert" "$magick_pdf"

for name in pictrans convert; do
  if [ $name = pictrans ]; then cmd="$bin/pdf_bench $photo $work/pictrans.pdf"; else cmd=$magick_pdf; fi
  peak=$( { /usr/bin/time -v sh -c "$cmd" >/dev/null; } 2>&1 | awk '/Maximum resident/ {print $6}')
  echo "$name: peak resident $((peak / 1024)) MiB"
done
ls -l "$work"/pictrans.pdf "$work"/magick.pdf
