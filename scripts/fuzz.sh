#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a fixed time, seeded with the
# committed corpus and the program's real form stream and pictures. Any
# finding fails.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [--update-corpus]
# With --update-corpus, the inputs under 16 KiB that add coverage are merged
# into the committed corpus in tests/fuzz/corpus (and nothing else is).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
update=${2:-}
# Each corpus folder and the target that reads it.
targets=(form bmp png jpeg exif urilist)
binary_of() {
  case $1 in
    form) echo fuzz_form_stream ;;
    urilist) echo fuzz_uri_list ;;
    *) echo "fuzz_$1" ;;
  esac
}

cmake -S . -B build-fuzz -DODEJ_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target odej_resources \
  $(for t in "${targets[@]}"; do binary_of "$t"; done)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp tests/fuzz/corpus/"$target"/* "$work/$target/" 2>/dev/null || true
done
cp build-fuzz/resources/TFORM1.bin "$work/form/real-form"
cp resources/picture-a.bmp "$work/bmp/picture-a"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  binary=build-fuzz/tests/fuzz/$(binary_of "$target")
  echo "fuzzing $target for ${seconds}s"
  (cd "$work" && "$OLDPWD/$binary" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=2048 -max_len=200000 "$work/$target" 2>&1 | tail -n 12)
done
echo "fuzzing found nothing"

if [ "$update" = "--update-corpus" ]; then
  for target in "${targets[@]}"; do
    binary=build-fuzz/tests/fuzz/$(binary_of "$target")
    mkdir -p "$work/small-$target" "tests/fuzz/corpus/$target"
    find "$work/$target" -type f -size -16k -exec cp {} "$work/small-$target/" \;
    "$binary" -merge=1 "tests/fuzz/corpus/$target" "$work/small-$target" 2>&1 | tail -n 1
  done
fi
