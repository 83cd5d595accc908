#!/usr/bin/env bash
# The run command started without DISPLAY says so, and how to run it, and
# stops before it installs or builds anything. It runs from a copy whose
# set-up step only says that it ran, so that a fault here builds nothing.
# Usage: run_without_display.sh SOURCE-DIR
set -uo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir "$tree/scripts"
cp "$1/scripts/run.sh" "$tree/scripts/run.sh"
printf '#!/bin/sh\necho "set-up ran" >&2\nexit 1\n' >"$tree/scripts/install-deps.sh"
chmod +x "$tree/scripts/install-deps.sh"

output=$(env -u DISPLAY "$tree/scripts/run.sh" 2>&1)
code=$?
failed=0
fail() {
  echo "FAIL: $1"
  failed=1
}
[ "$code" -eq 1 ] || fail "exit code $code, not 1"
grep -q "DISPLAY is not set" <<<"$output" || fail "it does not say that DISPLAY is not set"
grep -q "xvfb-run" <<<"$output" || fail "it does not say how to run without a screen"
grep -q "set-up ran" <<<"$output" && fail "it went on to the set-up"
[ -e "$tree/build" ] && fail "it began to build"
echo "$output"
exit "$failed"
