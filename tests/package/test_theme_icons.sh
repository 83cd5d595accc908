#!/usr/bin/env bash
# Makes the theme icons with the build's icon_to_png and checks them against
# ImageMagick's own reading and scaling of the application icon: whole
# multiples are its pixels repeated exactly, the other sizes its pixels
# averaged by area.
# Usage: test_theme_icons.sh ICON_TO_PNG SOURCE_DIR
set -euo pipefail
icon_to_png=$1
ico=$2/resources/mainicon.ico
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Both sides flattened onto magenta, so that opacity counts and the colour
# of fully transparent pixels does not.
flat() { convert "$1" -background magenta -flatten -depth 8 "$2"; }
convert "$ico" "$work/icon.png"

# size, ImageMagick's operator and what it does, the largest difference
# allowed in a channel (0 to 255): one step for rounding where pixels are
# averaged.
while read -r size scaler how tolerance; do
  png=$work/odejmowanie-$size.png
  errors=$("$icon_to_png" "$ico" "$size" "$png" 2>&1) || fail "icon_to_png $size: $errors"
  decoded=$(identify -format '%m %wx%h %[channels]' "$png" 2>&1)
  [ "$decoded" = "PNG ${size}x${size} srgba" ] || fail "the $size icon reads as: $decoded"
  flat "$png" "$work/made.ppm"
  convert "$work/icon.png" "$scaler" "${size}x${size}" "$work/reference.png"
  flat "$work/reference.png" "$work/reference.ppm"
  # PAE prints the largest difference as "N (fraction)" of the full scale.
  largest=$(compare -metric PAE "$work/made.ppm" "$work/reference.ppm" null: 2>&1 || true)
  fraction=${largest#*(}
  fraction=${fraction%)}
  awk -v f="$fraction" -v t="$tolerance" 'BEGIN { exit !(f * 255 <= t + 0.01) }' ||
    fail "the $size icon differs from the icon $how ($scaler) by $largest"
  echo "ok the $size x $size icon is the icon $how (within $tolerance of 255)"
done <<'EOF'
32 -sample as-stored 0
64 -sample repeated 0
128 -sample repeated 0
256 -sample repeated 0
16 -scale averaged 1
24 -scale averaged 1
48 -scale averaged 1
EOF

# Enlarged pixel art repeats itself, and the PNG says so in few bytes: the
# largest icon stored raw would take 257 KiB.
bytes=$(stat -c %s "$work/odejmowanie-256.png")
[ "$bytes" -lt 16384 ] || fail "the 256 icon takes $bytes bytes"
echo "ok the 256 x 256 icon takes $bytes bytes"

# What it refuses: wrong arguments, a file that is not an icon, a file that
# is not there. It leaves no output behind.
while IFS='|' read -r expected input size why; do
  output=$work/refused.png
  rm -f "$output"
  status=0
  "$icon_to_png" "$input" "$size" "$output" 2>"$work/stderr" || status=$?
  [ "$status" -eq "$expected" ] || fail "$why: exit $status, not $expected"
  [ -s "$work/stderr" ] || fail "$why: no message"
  [ ! -e "$output" ] || fail "$why: wrote $output"
  echo "ok refuses $why: $(head -n1 "$work/stderr")"
done <<EOF
2|$ico|0|size 0
2|$ico|257|size 257
2|$ico|32x|size 32x
1|$2/resources/Unit1.form|32|a text file
1|$2/resources/picture-a.bmp|32|a bitmap file
1|$work/missing.ico|32|a missing file
EOF
