#!/usr/bin/env bash
# While the window opens and paints, the program reads each font file it
# draws with once, however many fonts and sizes it makes of it: counted in
# the system calls of the real program under strace, on an X server of the
# test's own, from start until the window is painted and closed.
# Usage: font_file_opened_once.sh PROGRAM SEND-DELETE-WINDOW
set -uo pipefail
program=$1
send_delete_window=$2

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1"
  exit 1
}

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 number <&"$fd" || fail "Xvfb did not start"
export DISPLAY=":$number"

strace -f -qq -e trace=open,openat -e status=successful -o "$work/calls" "$program" &
traced=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Odejmowanie bitmap\.$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$traced" 2>/dev/null || fail "the program ended before it showed its window"
  sleep 0.05
done
[ -n "$window" ] || fail "the program showed no window"

# Painted: pane A's first pixel is no longer the black of an unpainted
# window. Everything is drawn in the one paint that puts it there.
painted=""
for _ in $(seq 200); do
  pixel=$(import -window "$window" -crop 1x1+10+110 -depth 8 txt:- 2>/dev/null | tail -n1)
  if [ -n "$pixel" ] && ! grep -q '#000000' <<<"$pixel"; then
    painted=yes
    break
  fi
  sleep 0.05
done
[ -n "$painted" ] || fail "the window was not painted"

"$send_delete_window" "$window" || fail "the window could not be asked to close"
wait "$traced"
code=$?
[ "$code" -eq 0 ] || fail "the program ended with $code"

# Every font file opened, with how often.
opened=$(grep -oiE '"[^"]+\.(otf|ttf|ttc|otc|pfb|pfa|t1|pcf|pcf\.gz|woff|woff2)"' "$work/calls" |
  sort | uniq -c)
[ -n "$opened" ] || fail "no font file was opened"
echo "font files opened:"
echo "$opened"
if awk '$1 != 1 { bad = 1 } END { exit !bad }' <<<"$opened"; then
  fail "a font file was opened more than once"
fi
echo "ok every font file was opened once"
