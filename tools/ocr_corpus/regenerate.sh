#!/usr/bin/env bash
# Redraws the stored OCR corpus (tests/ocr/corpus/<language>/) from the texts beside this script,
# with draw_text_picture from a Release build of its own (build-corpus/), or from the build folder
# LORIMEL_CORPUS_BUILD names (configured already, it stays as it is). texts/<language>.txt holds
# sentences, one a line, then after a blank line the paragraphs of a page, one a line. Each sentence
# becomes line-N-FACE.bmp and the page page-FACE.bmp, in Liberation Sans and Liberation Serif
# (fonts-liberation2, the faces the classifiers never see) at 11 points and 300 dpi, each beside the
# text as drawn. A rerun gives the same bytes. floors.txt is left as it stands: set it from the
# test's figures.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
fonts=/usr/share/fonts/truetype/liberation2
pixels=46 # 11 points at 300 dpi
width=1200 # the page's column: 10 cm
corpus="$root/tests/ocr/corpus"

build="${LORIMEL_CORPUS_BUILD:-$root/build-corpus}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORIMEL_TESTS=ON -DLORIMEL_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target draw_text_picture -j "${LORIMEL_JOBS:-3}"
draw="$build/tools/text_page/draw_text_picture"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for texts in "$here"/texts/*.txt; do
  language="$(basename "$texts" .txt)"
  folder="$corpus/$language"
  rm -rf "$folder"
  mkdir -p "$folder"
  awk 'NF == 0 { exit } { print }' "$texts" >"$work/lines"
  awk 'page && NF { print } NF == 0 { page = 1 }' "$texts" >"$work/page"
  for face in Sans Serif; do
    font="$fonts/Liberation$face-Regular.ttf"
    name="${face,,}"
    n=0
    while IFS= read -r sentence; do
      n=$((n + 1))
      printf '%s\n' "$sentence" >"$work/sentence"
      "$draw" "$font" "$pixels" 0 "$work/sentence" "$folder/line-$n-$name.bmp" >"$folder/line-$n-$name.txt"
    done <"$work/lines"
    "$draw" "$font" "$pixels" "$width" "$work/page" "$folder/page-$name.bmp" >"$folder/page-$name.txt"
  done
done
echo "redrew $(find "$corpus" -name '*.bmp' | wc -l) pictures, $(du -sh --apparent-size "$corpus" | cut -f1) in all"
