#!/usr/bin/env bash
# Redraws the stored OCR corpus (tests/ocr/corpus/<language>/) from the texts beside this script,
# with draw_text_picture and degrade_picture from a Release build of its own (build-corpus/), or from
# the build folder LORIMEL_CORPUS_BUILD names (configured already, it stays as it is).
# texts/<language>.txt holds sentences, one a line, then after a blank line the paragraphs of a page,
# one a line. Each sentence becomes line-N-FACE.bmp and the page page-FACE.bmp, in Liberation Sans
# and Liberation Serif (fonts-liberation2, the faces the classifiers never see) and DejaVu Sans
# (fonts-dejavu-core, a face they are trained on) at 11 points and 300 dpi, each beside the text as
# drawn. The Liberation Sans and DejaVu Sans pages are also stored as a scanner hands them on, at 1
# and 8 bits (PNG, a tenth of a grey BMP's bytes): skewed-2-FACE-DEPTH turned 2 degrees one way,
# skewed-5-FACE-DEPTH 5 degrees the other, noisy-FACE-DEPTH with 1 % salt-and-pepper. A rerun gives
# the same bytes. floors.txt is left as it stands: set it from the test's figures.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
liberation=/usr/share/fonts/truetype/liberation2
dejavu=/usr/share/fonts/truetype/dejavu
pixels=46 # 11 points at 300 dpi
width=1200 # the page's column: 10 cm
corpus="$root/tests/ocr/corpus"

build="${LORIMEL_CORPUS_BUILD:-$root/build-corpus}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORIMEL_TESTS=ON -DLORIMEL_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target draw_text_picture degrade_picture -j "${LORIMEL_JOBS:-3}"
draw="$build/tools/text_page/draw_text_picture"
degrade="$build/tools/text_page/degrade_picture"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for texts in "$here"/texts/*.txt; do
  language="$(basename "$texts" .txt)"
  folder="$corpus/$language"
  rm -rf "$folder"
  mkdir -p "$folder"
  awk 'NF == 0 { exit } { print }' "$texts" >"$work/lines"
  awk 'page && NF { print } NF == 0 { page = 1 }' "$texts" >"$work/page"
  for face in sans:$liberation/LiberationSans-Regular.ttf serif:$liberation/LiberationSerif-Regular.ttf \
    dejavu:$dejavu/DejaVuSans.ttf; do
    name="${face%%:*}"
    font="${face#*:}"
    n=0
    while IFS= read -r sentence; do
      n=$((n + 1))
      printf '%s\n' "$sentence" >"$work/sentence"
      "$draw" "$font" "$pixels" 0 "$work/sentence" "$folder/line-$n-$name.bmp" >"$folder/line-$n-$name.txt"
    done <"$work/lines"
    "$draw" "$font" "$pixels" "$width" "$work/page" "$folder/page-$name.bmp" >"$folder/page-$name.txt"
    [[ "$name" == serif ]] && continue
    for depth in 1 8; do
      for variant in skewed-2:20:0 skewed-5:-50:0 noisy:0:100; do
        IFS=: read -r kind tenths noise <<<"$variant"
        picture="$kind-$name-${depth}bit"
        "$degrade" "$folder/page-$name.bmp" "$folder/$picture.png" "$tenths" "$noise" "$depth"
        cp "$folder/page-$name.txt" "$folder/$picture.txt"
      done
    done
  done
done
echo "redrew $(find "$corpus" -name '*.bmp' -o -name '*.png' | wc -l) pictures, $(du -sh --apparent-size "$corpus" | cut -f1) in all"
