#!/usr/bin/env bash
# Time from start to a mapped, painted window, and peak memory by then, for
# odejmowanie beside xmessage, alternated on one Xvfb; medians of several
# runs and their ratios. Usage: bench/startup_figures.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-9}
timer=$build/bench/map_timer
program=$build/app/odejmowanie

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
read -r -t 10 number <&"$fd"
export DISPLAY=":$number"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ours_time=() ours_mem=() theirs_time=() theirs_mem=()
for _ in $(seq "$runs"); do
  # A pixel of picture A in our window; a pixel of xmessage's white background.
  read -r t m < <("$timer" 20 120 "$program")
  ours_time+=("$t"); ours_mem+=("$m")
  read -r t m < <("$timer" 3 3 /usr/bin/xmessage -geometry +264+155 "Odejmowanie bitmap.")
  theirs_time+=("$t"); theirs_mem+=("$m")
done
ot=$(printf '%s\n' "${ours_time[@]}" | median)
om=$(printf '%s\n' "${ours_mem[@]}" | median)
tt=$(printf '%s\n' "${theirs_time[@]}" | median)
tm=$(printf '%s\n' "${theirs_mem[@]}" | median)
echo "start to painted window: odejmowanie $ot ms, xmessage $tt ms, ratio $(awk "BEGIN {printf \"%.2f\", $ot / $tt}")"
echo "peak memory:             odejmowanie $om KiB, xmessage $tm KiB, ratio $(awk "BEGIN {printf \"%.2f\", $om / $tm}")"
