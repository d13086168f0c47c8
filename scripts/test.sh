#!/usr/bin/env bash
# Checks the sources' formatting, builds everything and runs every test. With --sanitize, in a separate AddressSanitizer and
# UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh
bash scripts/check_format.sh

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  options+=(-DSFX_SANITIZE=ON -DSFX_BENCH=OFF)
fi

jobs=$(nproc)
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The tests that need minutes or gigabytes (label large), which the run above skips.
SFX_LARGE_TESTS=1 ctest --test-dir "$build" --output-on-failure -L large
