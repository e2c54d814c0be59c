#!/usr/bin/env bash
# Regenerates the alphabetic frames' classifier files (and the Hindi module's sequence table and its
# classes' shape bits) in the modules' folders under ocr/alpha from the installed fonts, in a Release
# build of its own (build-classifier/). A rerun gives the same bytes. Module names as arguments (EnglishAlnum ...
# Arabic, ArabicLigatures) train only those sets; Arabic takes about 50 seconds here, on the Arabic
# faces of tools/deps.sh (never a Noto Arabic face), and ArabicLigatures, its ligatures, as long.
# Thai (the upright set, with its loopless drawings and a second choice of its prototypes) and
# ThaiSlanted are trained apart, about three minutes and two here.
# Training both modules takes about 25 seconds here, building the builder the first time about 35 more.
# Hindi (its sequence table, shape bits, classifier and distance calibration) takes about 8 minutes;
# "--calibrate-only Hindi" fits its calibration again on the written classifier in about 5.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cmake -S "$root" -B "$root/build-classifier" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORIMEL_TESTS=ON \
  -DLORIMEL_BENCH=OFF >/dev/null
cmake --build "$root/build-classifier" --target build_frame1_classifier -j "${LORIMEL_JOBS:-3}"
"$root/build-classifier/tools/frame1_classifier/build_frame1_classifier" "$root/ocr/alpha" "$@"
