#!/usr/bin/env bash
# Regenerates the CJK recognition data from the installed fonts, in a Release build of its own
# (build-classifier/), which also writes the code tables the classes take their characters from: the
# Chinese sets ("cocr_trad", "cocr_sim") in ocr/cjk/chinese/data, the Japanese one ("jocr") in
# ocr/cjk/japanese/data and the Korean one ("kocr") in ocr/cjk/korean/data. Give file names to build
# only those. A rerun gives the same bytes, on any number of threads (LORIMEL_JOBS, 3 by default). On
# three threads of the shared 8-core machine the traditional set (2.8 million drawings of 16,026
# classes, and 8,000 pairs cut across for the axes) trains in 5 to 12 minutes by the machine's load,
# the simplified one (1.2 million of 6,939) in 3 to 4, the Japanese one (1.5 million of 6,622) and the
# Korean one (1.7 million of 7,342) in about 5 each; building the builder the first time takes about 4 more.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cmake -S "$root" -B "$root/build-classifier" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORIMEL_TESTS=ON \
  -DLORIMEL_BENCH=OFF >/dev/null
cmake --build "$root/build-classifier" --target build_cjk_classifier ocr_cjk_word_data -j "${LORIMEL_JOBS:-3}"
declare -A folder=([cocr_trad]=chinese [cocr_sim]=chinese [jocr]=japanese [kocr]=korean)
files=("$@")
[ ${#files[@]} -eq 0 ] && files=(cocr_trad cocr_sim jocr kocr)
for file in "${files[@]}"; do
  "$root/build-classifier/tools/cjk_classifier/build_cjk_classifier" "$root/build-classifier/resources" \
    "$root/ocr/cjk/${folder[$file]}/data" "$file"
done
