#!/usr/bin/env bash
# Makes the Debian package, unpacks it into a temporary root, checks what it
# installs and states, and starts the installed program on its own Xvfb.
# Usage: test_package.sh BUILD_DIR
set -euo pipefail
build=$1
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

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libx11-6 libfontconfig1 libfreetype6 fonts-urw-base35 libc6; do
  [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
echo "ok package states its dependencies: $depends"

dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr
[ -x "$root/bin/odejmowanie" ] || fail "no bin/odejmowanie"
[ -f "$root/share/icons/hicolor/32x32/apps/odejmowanie.png" ] || fail "no theme icon"
desktop-file-validate "$root/share/applications/odejmowanie.desktop" ||
  fail "desktop entry does not validate"
echo "ok package installs the program, its desktop entry and its icon"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 number <&"$fd" || fail "Xvfb did not start"
export DISPLAY=":$number"

"$root/bin/odejmowanie" &
program_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Odejmowanie bitmap\.$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "the installed program showed no window"
xdotool key alt+F4 || true
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
echo "ok the installed program opens its window and ends with 0"
