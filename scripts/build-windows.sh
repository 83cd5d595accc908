#!/usr/bin/env bash
# Builds the Windows program, its tests and the click's timing harness: the
# build-time tools natively in build/ first, then the cross build with
# mingw-w64 in build-windows/, which runs those tools. The program is
# build-windows/app/odejmowanie.exe. The end-to-end run under Wine also takes
# the Linux program and an X tool from build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target form_compiler make_pictures make_icon icon_to_png \
  odejmowanie send_delete_window xdnd_drop

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DODEJ_HOST_TOOLS="$PWD/build/HostTools.cmake" >/dev/null
cmake --build build-windows -j"$jobs"
