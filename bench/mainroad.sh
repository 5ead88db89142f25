#!/usr/bin/env bash
# The main road's batch: COUNT copies of a 12-megapixel JPEG through the
# format run's own loop (rows, output paths, statuses) beside the engine's
# bare ImageProc::ConvertImage on the same files, then 1,000 files added to
# the list; peak memory of the whole by /usr/bin/time -v. Run from the
# repository after `make build`.
set -euo pipefail

bin=${BUILD:-build}/bin
work=${WORK:-$(mktemp -d)}
count=${COUNT:-200}
ext=${EXT:-jpg}
photo=$work/photo-12mp.jpg
[ -s "$photo" ] ||
  convert-im6.q16 -size 4000x3000 -seed 7 plasma:red-blue -quality 92 "$photo"

/usr/bin/time -v "$bin/mainroad_bench" "$photo" "$work" "$count" "$ext" 2>"$work/time.txt"
grep -E 'Maximum resident set size|Elapsed \(wall clock\)' "$work/time.txt"
