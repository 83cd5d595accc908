#!/usr/bin/env bash
# Instructions per click, counted by callgrind: the whole of
# computeDifferencePicture on the stored pair, averaged over the clicks the
# benchmark makes under it. Unlike times, the count repeats to the
# instruction from run to run, so it shows small changes to the pixel path.
# Usage: bench/click_instructions.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out" --compress-strings=no --compress-pos=no \
  "$build/bench/bench_difference" --benchmark_filter='^BM_Button1Click$' \
  --benchmark_min_time=0.05 >/dev/null 2>&1

# Each call site of the click: "cfn=" names it, "calls=" counts the calls,
# and the line after gives their inclusive cost.
python3 - "$out" <<'PY'
import sys
calls = cost = 0
lines = open(sys.argv[1]).read().splitlines()
for i, line in enumerate(lines):
    if line.startswith("cfn=") and "computeDifferencePicture(" in line:
        calls += int(lines[i + 1].split("=")[1].split()[0])
        cost += int(lines[i + 2].split()[1])
if calls == 0:
    sys.exit("no click was counted")
print(f"{cost // calls} instructions a click ({calls} clicks, "
      f"{cost / calls / (157 * 200):.1f} a pixel)")
PY
