#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# The layout first: it takes a second and says at once what to fix.
scripts/check-format.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The suite again under the address and undefined-behaviour sanitizers.
scripts/sanitize.sh

# The readers of binary data, fuzzed for a fixed time; any finding fails.
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

# The Windows program: cross-built, its tests run under Wine.
scripts/test-windows.sh
