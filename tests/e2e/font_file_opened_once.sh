#!/usr/bin/env bash
# While the window opens and paints, the program reads each font file it
# draws with once, however many fonts and sizes it makes of it: counted in
# the system calls of the real program under strace, from start until the
# window is painted and closed.
# Usage: font_file_opened_once.sh PROGRAM SEND_DELETE_WINDOW
set -euo pipefail
program=$1
send_delete_window=$2
. "$(dirname "$0")/../support/xvfb_session.sh"

start_xvfb

# Pane A's top-left pixel, no longer the black of an unpainted window:
# everything is drawn in the one paint that puts it there.
painted() {
  local pixel
  pixel=$(import -window "$window" -crop 1x1+10+110 -depth 8 txt:- 2>/dev/null | sed -n 2p)
  [ -n "$pixel" ] && ! grep -q '#000000' <<<"$pixel"
}

# LeakSanitizer, in the sanitizers' build, cannot work under a tracer; the
# other tests look for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
strace -f -qq -e trace=open,openat -e status=successful -o "$work/calls" "$program" &
program_pid=$!
wait_for main_window || fail "the program showed no window"
wait_for painted || fail "the window was not painted"
"$send_delete_window" "$window"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with $status"

# Every font file opened, with how often.
opened=$(grep -oiE '"[^"]+\.(otf|ttf|ttc|otc|pfb|pfa|t1|pcf|pcf\.gz|woff|woff2)"' "$work/calls" |
  sort | uniq -c || true)
[ -n "$opened" ] || fail "no font file was opened"
echo "font files opened:"
echo "$opened"
if awk '$1 != 1 { more = 1 } END { exit !more }' <<<"$opened"; then
  fail "a font file was opened more than once"
fi
echo "ok every font file was opened once"
