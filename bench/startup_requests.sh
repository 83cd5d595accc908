#!/usr/bin/env bash
# What odejmowanie and xmessage send their X server until their window shows:
# requests, round trips and bytes, counted by a small proxy in front of an
# Xvfb of its own (tests/e2e/x_traffic.py), at 24 bits and at 16.
# Usage: bench/startup_requests.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
traffic=$here/../tests/e2e/x_traffic.py
for depth in 24 16; do
  echo "# depth $depth"
  python3 "$traffic" --depth "$depth" --images -- "$build/app/odejmowanie" || true
  python3 "$traffic" --depth "$depth" -- /usr/bin/xmessage -geometry +264+155 "Odejmowanie bitmap." || true
done
