#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs each for a bounded time
# on a copy of its seed corpus, as many at once as there are cores. A crash, leak or sanitizer
# report fails the run; the input that caused it is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${LORIMEL_FUZZ_SECONDS:-20}
build=build-fuzz

kinds=(bmp jpeg sevenzip)
kinds+=(word_dictionary stardict_index phrase_data multibyte)
kinds+=(dictionaryhtml dictionarypreference)
kinds+=(deviceinfo)
kinds+=(relay)
kinds+=(onlinepage baidureply)
kinds+=(keyedarchive strings plist stringformat crypto sqlitenames colordate codetable barcodepicture)
kinds+=(frame1_line)
kinds+=(stardict_files ld2)
kinds+=(eventstream restmapping httpheader accesstoken versionstring)
kinds+=(keychordscript)
kinds+=(hub aitq)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DLORIMEL_FUZZ=ON -DLORIMEL_TESTS=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf "fuzz_%s_reader " "${kinds[@]}")

mkdir -p "$build/artifacts"
# As many targets at once as there are cores: each may take up to its memory limit.
slots=$(nproc)
for kind in "${kinds[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
    wait -n || true
  done
  corpus="$build/corpus-$kind"
  rm -rf "$corpus"
  cp -r "tests/fuzz/corpus/$kind" "$corpus"
  rm -f "$build/fuzz-$kind.status"
  (
    "$build/tests/fuzz/fuzz_${kind}_reader" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$kind-" -print_final_stats=1 > "$build/fuzz-$kind.log" 2>&1
    echo $? > "$build/fuzz-$kind.status"
  ) &
done
wait

failed=0
for kind in "${kinds[@]}"; do
  if [ "$(cat "$build/fuzz-$kind.status" 2>/dev/null)" = "0" ]; then
    echo "fuzz_${kind}_reader: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$kind.log" || true)"
  else
    echo "fuzz_${kind}_reader FAILED:"
    tail -n 40 "$build/fuzz-$kind.log"
    failed=1
  fi
done
exit "$failed"
