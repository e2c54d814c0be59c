#!/usr/bin/env bash
# Installs what the build needs, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lorimel_install_packages

jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORIMEL_SANITIZE=ON -DLORIMEL_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build-test -j "$jobs"
# The fuzz targets of the image readers run for a bounded time; a crash fails the run. They go
# first so that ctest's summary closes the output.
tests/fuzz/run.sh
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@"
