#!/usr/bin/env bash
# The click on Linux and under Wine on this machine, side by side: the
# timing harness (bench/click_timer.cpp) of the native build and of the
# Windows build, run in turns, RUNS times each (5 unless set), both on
# processor CPU (the last one unless set), so that the two meet the same
# load on a busy machine. Prints the median click time of each and the
# ratio, Wine over Linux.
# Usage: bench/windows_click_figures.sh [native build, default build]
#        [Windows build, default build-windows]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
windows=${2:-build-windows}
runs=${RUNS:-5}
cpu=${CPU:-$(($(nproc) - 1))}
[ -x "$native/bench/click_timer" ] ||
  { echo "no $native/bench/click_timer: build the native benchmarks first" >&2; exit 1; }
[ -f "$windows/bench/click_timer.exe" ] ||
  { echo "no $windows/bench/click_timer.exe: run scripts/build-windows.sh first" >&2; exit 1; }

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for _ in $(seq "$runs"); do
  echo "linux $(taskset -c "$cpu" "$native/bench/click_timer")" >>"$results"
  # Wine's own messages (a prefix made on first use) go to stderr.
  echo "wine $(taskset -c "$cpu" "$windows/wine-run.sh" "$windows/bench/click_timer.exe" \
    2>/dev/null | tr -d '\r')" >>"$results"
done

python3 - "$results" <<'PY'
import statistics, sys
runs = {"linux": [], "wine": []}
for line in open(sys.argv[1]):
    system, *fields = line.split()
    runs[system].append(dict(zip(fields[0::2], map(float, fields[1::2]))))
def clicks(system):
    return [run["click_us"] for run in runs[system]]
for system in ("linux", "wine"):
    plain = statistics.median(run["plain_us"] for run in runs[system])
    print(f"{system:5}  click {statistics.median(clicks(system)):7.1f} us (fastest run "
          f"{min(clicks(system)):7.1f})   plain loop {plain:6.2f} us")
# The fastest runs are the ones the machine's other work disturbed least.
print(f"the click under Wine against Linux: "
      f"{statistics.median(clicks('wine')) / statistics.median(clicks('linux')):.2f} "
      f"(fastest runs {min(clicks('wine')) / min(clicks('linux')):.2f})")
PY
