# For the shell tests that start the program on an X server of their own;
# sourced, after `set -euo pipefail`. Gives a work folder ($work), fail,
# start_xvfb, which starts the server and exports its DISPLAY, wait_for,
# window_shown and main_window. On exit the program the test started (its pid in
# $program_pid), the server and the folder go.
work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb() {
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 number <&"$fd" || fail "Xvfb did not start"
  export DISPLAY=":$number"
}

# Until the condition holds, for at most ten seconds.
wait_for() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Whether a window whose title matches the pattern is mapped; the first
# one's id in $window.
window_shown() {
  window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
  [ -n "$window" ]
}

# Whether the program's main window is mapped; its id in $window.
main_window() { window_shown '^Odejmowanie bitmap\.$'; }
