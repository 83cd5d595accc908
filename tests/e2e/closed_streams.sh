#!/usr/bin/env bash
# The program started with standard streams closed, under a font
# configuration that makes fontconfig warn on standard error: its window
# still appears, Space still presses the button, the close button still
# ends it with 0, and the streams it lacked are /dev/null.
# Usage: closed_streams.sh PROGRAM SEND_DELETE_WINDOW
set -euo pipefail
program=$1
send_delete_window=$2
. "$(dirname "$0")/../support/xvfb_session.sh"

# The system's configuration, and an element fontconfig does not know,
# which it reports when it reads the file: after the connection to the X
# server is open, since the window's font is chosen after that.
cat >"$work/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <no-such-element/>
</fontconfig>
EOF
export FONTCONFIG_FILE=$work/fonts.conf

start_xvfb

# Pane C's top-left pixel, at (340, 110) in the window, which has no frame
# here: the background before the click, pure blue after it.
pane_c_is_blue() {
  [ "$(import -window "$window" -crop 1x1+340+110 -depth 8 txt:- 2>/dev/null |
    sed -n 2p | grep -o '#[0-9A-F]\{6\}')" = "#0000FF" ]
}
# Ended, and waiting to be reaped: a zombie still answers kill -0.
ended() {
  local state
  state=$(ps -o state= -p "$program_pid" 2>/dev/null || true)
  [ -z "$state" ] || [ "$state" = Z ]
}

# Which streams are closed; the first case, with none closed, shows that the
# configuration does make fontconfig warn.
for closed in none stderr stdin,stderr all; do
  case $closed in
    none) "$program" 2>"$work/stderr" & ;;
    stderr) "$program" 2>&- & ;;
    stdin,stderr) "$program" <&- 2>&- & ;;
    all) "$program" <&- >&- 2>&- & ;;
  esac
  program_pid=$!
  wait_for main_window || fail "closed $closed: no window, the program hangs"
  if [ "$closed" = none ]; then
    grep -q 'Fontconfig warning' "$work/stderr" ||
      fail "fontconfig gave no warning: $(cat "$work/stderr")"
  fi
  for stream in 0 1 2; do
    case $stream:$closed in
      0:stdin*|0:all|1:all|2:*stderr|2:all)
        target=$(readlink "/proc/$program_pid/fd/$stream" || true)
        [ "$target" = /dev/null ] || fail "closed $closed: descriptor $stream is ${target:-closed}"
        ;;
    esac
  done
  xdotool windowfocus --sync "$window"
  xdotool key space
  wait_for pane_c_is_blue || fail "closed $closed: Space did not fill pane C"
  "$send_delete_window" "$window"
  wait_for ended || fail "closed $closed: the close button did not end the program"
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "closed $closed: the program ended with $status"
  echo "ok closed $closed: the window shows, Space presses, the close button ends it with 0"
done
