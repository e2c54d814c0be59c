#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lorimel_install_packages

# The program ships as clang builds it, the compiler the whole test suite runs under (./test.sh); a
# folder configured with another compiler starts anew.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build/CMakeCache.txt; then
  rm -rf build
fi
CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORIMEL_TESTS=OFF
cmake --build build --target ailorimel
exec ./build/ailorimel "$@"
