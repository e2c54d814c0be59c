#!/usr/bin/env bash
# Runs each fuzz target of a build tree configured with LORIMEL_FUZZ (by default ./test.sh's,
# build-test/) for a bounded time on a copy of its seed corpus, as many at once as there are cores.
# A crash, leak or sanitizer report fails the run; the input that caused it is kept in
# <build tree>/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-test}

cmake --build "$build" -j "$(nproc)" --target fuzz_targets
# The targets the build tree knows (tests/fuzz/CMakeLists.txt lists them); fuzz_<kind>_reader starts
# from the seeds in tests/fuzz/corpus/<kind>.
mapfile -t targets < "$build/tests/fuzz/fuzz_targets.txt"
# A target that is built but not listed would never run: that is a fault of the list, not a pass.
missing=0
for built in "$build"/tests/fuzz/fuzz_*_reader; do
  [ -x "$built" ] || continue
  name=$(basename "$built")
  if ! printf '%s\n' "${targets[@]}" | grep -qx "$name"; then
    echo "$name is built but missing from $build/tests/fuzz/fuzz_targets.txt" >&2
    missing=1
  fi
done
if [ "$missing" -ne 0 ]; then
  exit 1
fi
# Each target fuzzes for 20 seconds where the cores allow, less on a small machine, so that all of them
# together take about three minutes, and never less than 5 seconds each.
if [ -n "${LORIMEL_FUZZ_SECONDS:-}" ]; then
  seconds=$LORIMEL_FUZZ_SECONDS
else
  seconds=$((180 * $(nproc) / ${#targets[@]}))
  seconds=$((seconds > 20 ? 20 : seconds < 5 ? 5 : seconds))
fi

mkdir -p "$build/artifacts"
# As many targets at once as there are cores: each may take up to its memory limit.
slots=$(nproc)
for target in "${targets[@]}"; do
  kind=${target#fuzz_}
  kind=${kind%_reader}
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
    wait -n || true
  done
  corpus="$build/corpus-$kind"
  rm -rf "$corpus"
  cp -r "tests/fuzz/corpus/$kind" "$corpus"
  rm -f "$build/$target.status"
  (
    "$build/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$kind-" -print_final_stats=1 > "$build/$target.log" 2>&1
    echo $? > "$build/$target.status"
  ) &
done
wait

failed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$build/$target.status" 2>/dev/null)" = "0" ]; then
    echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" || true)"
  else
    echo "$target FAILED:"
    tail -n 40 "$build/$target.log"
    failed=1
  fi
done
exit "$failed"
