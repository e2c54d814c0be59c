#!/usr/bin/env bash
# Installs what the build needs, builds everything (benchmarks and fuzz targets included, warnings as
# errors) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs the fuzz targets for a
# bounded time and the whole test suite through ctest. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lorimel_install_packages

# The compiler cache serves every clone of the repository on this machine (CI builds a fresh clone in
# another folder): paths are taken relative to the clone, not to where it lies.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The test programs precompile their common headers; the cache may keep what is built with them.
export CCACHE_SLOPPINESS=pch_defines,time_macros

jobs=$(nproc)
# One build serves the tests and the fuzz targets: libFuzzer needs clang, and every library compiled
# once with the fuzzer's coverage costs less than a second tree (and clang compiles the test files in
# half gcc's time). A tree configured with another compiler starts anew.
if [ -f build-test/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-test/CMakeCache.txt; then
  rm -rf build-test
fi
# Line tables are all a sanitizer's report needs; full debug information costs a quarter of the
# compile time and more of the link time. clang's -O2 compiles in the time of its -O1 and runs the
# sanitized engine in well under half of it (the test bodies stay unoptimised).
CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORIMEL_SANITIZE=ON \
  -DLORIMEL_TESTS=ON -DLORIMEL_BENCH=ON -DLORIMEL_FUZZ=ON -DLORIMEL_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g1"
cmake --build build-test -j "$jobs"
# The fuzz targets of the readers of outside bytes run for a bounded time; a crash fails the run. They go
# first so that ctest's summary closes the output.
tests/fuzz/run.sh build-test
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@"
# The suite runs again as the program ships (./run.sh: clang, RelWithDebInfo, no sanitizer), so that a
# test passing only in the sanitizer build cannot land. Debug information changes no generated code:
# this tree goes without it, which shortens its build.
CC=clang CXX=clang++ cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORIMEL_TESTS=ON -DLORIMEL_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs" "$@"
