#!/usr/bin/env bash
# Builds the program and starts it (on the display named by DISPLAY).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target odejmowanie
exec build/app/odejmowanie
