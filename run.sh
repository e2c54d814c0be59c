#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lorimel_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORIMEL_TESTS=OFF
cmake --build build --target ailorimel
exec ./build/ailorimel "$@"
