#!/usr/bin/env bash
# Builds the Windows program and its tests (scripts/build-windows.sh) and
# runs the tests under Wine through CTest, on an X server of their own for
# the Windows display's tests, which open the system's windows.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh

build="$PWD/build-windows"
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
# As build-windows/wine-run.sh has it: no .NET or HTML runtime (which Wine
# would offer to download while it makes the prefix), no crash debugger.
export WINEDLLOVERRIDES='mscoree=d;mshtml=d;winedbg.exe=d'
unset WAYLAND_DISPLAY

# The X server first: Wine's session takes its display when it starts.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"

# One fresh prefix a run, under the build folder.
if [ -d "$WINEPREFIX" ]; then
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
# Wine's server and its session's background processes first, persistent
# and with their streams on /dev/null: started by the first test, they
# would inherit CTest's pipes and keep CTest waiting for them to close.
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1
# A crash ends the test rather than waiting in a debugger's dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  </dev/null >/dev/null 2>&1
# Debian's Wine looks for its own fonts where they are not: they go into
# the prefix's font folder.
ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# The server writes the registry out only when it ends: end it once, so
# that the end-to-end run's copies of the prefix find the settings, then
# start the session again as before.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

# Under load Wine now and then fails to start a test's process at all: the
# test fails at once, in under a second, with no output. Only such a test
# is run once more; any other failure, and one that fails again, fails the
# stage.
scripts/ctest-rerun-unstarted.py "$build" -j"$(nproc)"
