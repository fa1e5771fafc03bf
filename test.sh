#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/test and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/test -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DTAMBERLODE_SANITIZE=ON \
    -DBUILD_TESTING=ON \
    "${launcher[@]}"
cmake --build build/test
cd build/test
ctest --output-on-failure -j "$(nproc)"
