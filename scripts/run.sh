#!/usr/bin/env bash
# Builds the program and starts it (on the display named by DISPLAY).
set -euo pipefail
cd "$(dirname "$0")/.."

# Say so at once, before anything is installed or built.
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: DISPLAY is not set, so there is no screen to show the window on." >&2
  echo "Run it from a desktop (X) session, or without a screen under xvfb-run:" >&2
  echo "  xvfb-run scripts/run.sh" >&2
  exit 1
fi

scripts/install-deps.sh --no-windows

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target odejmowanie
exec build/app/odejmowanie
