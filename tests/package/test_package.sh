#!/usr/bin/env bash
# Makes the Debian package, unpacks it into a temporary root, checks what it
# installs and states, and starts the installed program on its own Xvfb.
# Usage: test_package.sh BUILD_DIR SOURCE_DIR [--sanitized]
# --sanitized: the build is the sanitizers' one, which leaves the fortified
# functions out (cmake/Hardening.cmake), so lintian's tag for them is not
# counted.
set -euo pipefail
build=$1
source=$2
sanitized=${3:-}
. "$(dirname "$0")/../support/xvfb_session.sh"

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr
program=$root/bin/odejmowanie
[ -x "$program" ] || fail "no bin/odejmowanie"

# The dependencies: the package of every library the binary names, where
# the system resolves it, the fonts and libjpeg; nothing else, so no library the
# binary does not load (its C++ runtime is linked in).
package_of() {
  local path=$1 owner
  for candidate in "$path" "/usr$path" "$(realpath "$path")"; do
    if owner=$(dpkg-query -S "$candidate" 2>/dev/null); then
      echo "${owner%%:*}"
      return
    fi
  done
  fail "no package holds $path"
}
resolved=$(ldd "$program")
expected=(fonts-urw-base35 libjpeg62-turbo)
# libjpeg is loaded on the first JPEG, not at start: the binary must not
# name it, and the package names it itself.
! readelf -d "$program" | grep -q 'NEEDED.*libjpeg' ||
  fail "the program links libjpeg, which it should load on the first JPEG only"
while read -r soname; do
  path=$(awk -v name="$soname" '$1 == name && $2 == "=>" { print $3 }
    $1 ~ "/" name "$" { print $1 }' <<<"$resolved")
  [ -n "$path" ] || fail "the system does not resolve $soname"
  expected+=("$(package_of "$path")")
done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
expected=$(printf '%s\n' "${expected[@]}" | sort -u)
depends=$(dpkg-deb -f "$deb" Depends)
stated=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sort -u)
[ "$stated" = "$expected" ] ||
  fail "Depends names $(echo $stated), the binary needs $(echo $expected): $depends"
# Worked out from the libraries' symbols, each carries the version it needs.
while IFS= read -r entry; do
  entry=${entry# }
  [[ "$entry" == fonts-urw-base35 || "$entry" == *"(>= "*")" ]] ||
    fail "Depends names $entry without the version the binary needs"
done < <(tr ',' '\n' <<<"$depends")
echo "ok package depends on what the binary loads and on its fonts: $depends"
# The D-Bus library is loaded at run time, for screen readers only.
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "libdbus-1-3" ] || fail "Recommends is \"$recommends\", not libdbus-1-3"
echo "ok package recommends the D-Bus library the screen readers' bridge loads"

# lintian, as Debian's archive checks packages: no error, no warning and no
# informational tag either, since those are where it reports missing
# hardening, sections a stripped binary need not keep and a desktop entry
# without keywords. Pedantic tags are shown; there are none today.
lintian_options=(--display-info --pedantic --fail-on error,warning,info)
[ "$sanitized" = --sanitized ] && lintian_options+=(--suppress-tags hardening-no-fortify-functions)
status=0
lintian_report=$(lintian "${lintian_options[@]}" "$deb" 2>&1) || status=$?
lintian_report=$(grep -v '^running with root privileges' <<<"$lintian_report" || true)
[ "$status" -eq 0 ] || fail "lintian finds fault with the package (exit $status):"$'\n'"$lintian_report"
if [ -z "$lintian_report" ]; then
  echo "ok lintian finds nothing, pedantic tags included"
else
  echo "ok lintian finds no error, warning or informational tag; it notes:"$'\n'"$lintian_report"
fi

# The maintainer is the project's address, the one the changelog signs with.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
signed=$(zcat "$root/share/doc/odejmowanie/changelog.gz" | sed -n 's/^ -- \(.*>\)  .*/\1/p' | head -n1)
[ "$maintainer" = "$signed" ] ||
  fail "the maintainer is \"$maintainer\", the changelog's latest entry signed by \"$signed\""
echo "ok the maintainer, $maintainer, signs the changelog"

description=$(dpkg-deb -f "$deb" Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description: $description"
long_lines=$(awk 'length > 80' <<<"$description")
[ -z "$long_lines" ] || fail "description lines past 80 characters: $long_lines"
echo "ok package describes itself at length"

# The copyright file: Debian's machine-readable format, with the repository's
# licence word for word.
copyright=$root/share/doc/odejmowanie/copyright
[ -f "$copyright" ] || fail "no share/doc/odejmowanie/copyright"
[ "$(head -n1 "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file does not state its format"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file covers no files"
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || fail "the copyright file does not name $holder"
# The text follows the last "License: Expat", indented, a lone full stop
# for an empty line.
licence_text=$(awk '/^License: Expat$/ { text = ""; inside = 1; next }
  inside { text = text $0 "\n" } END { printf "%s", text }' "$copyright" |
  sed 's/^ //; s/^\.$//')
notice=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")
[ "$licence_text" = "$notice" ] || fail "the copyright file's licence differs from LICENSE"
echo "ok package carries the copyright file with the licence"

for size in 16 24 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/odejmowanie.png
  [ -f "$icon" ] || fail "no ${size}x${size} theme icon"
  measured=$(identify -format '%m %wx%h' "$icon")
  [ "$measured" = "PNG ${size}x${size}" ] || fail "the ${size}x${size} icon is $measured"
done
echo "ok package installs the theme icons at 16 to 256 pixels"

entry=$root/share/applications/odejmowanie.desktop
verdict=$(desktop-file-validate "$entry" 2>&1) || fail "desktop entry does not validate: $verdict"
if grep -E 'error:|warning:' <<<"$verdict"; then
  fail "desktop entry draws complaints"
fi
echo "ok package installs a desktop entry that validates"

start_xvfb

"$program" &
program_pid=$!
wait_for main_window || fail "the installed program showed no window"

# The menu names the program as its window is titled, without the title's
# final full stop, in both languages, and says what it does.
title=$(xdotool getwindowname "$window")
key() { sed -n "s/^$1=//p" "$entry"; }
for name in 'Name' 'Name\[pl\]'; do
  [ "$(key "$name")" = "${title%.}" ] || fail "$name is \"$(key "$name")\", the title \"$title\""
done
for comment in 'Comment' 'Comment\[pl\]'; do
  [ -n "$(key "$comment")" ] || fail "the desktop entry has no $comment"
done
[ "$(key Categories)" = "Education;Graphics;" ] || fail "Categories is $(key Categories)"
echo "ok the desktop entry names the program as its window is titled"

# Painted: pane A, at (10, 110) in the client area, shows picture A pixel for
# pixel.
convert "$source/resources/picture-a.bmp" -depth 8 "$work/picture-a.ppm"
differing=unknown
for _ in $(seq 50); do
  if import -window "$window" -depth 8 "$work/window.ppm" 2>/dev/null; then
    convert "$work/window.ppm" -crop 157x200+10+110 +repage "$work/pane-a.ppm"
    differing=$(compare -metric AE "$work/pane-a.ppm" "$work/picture-a.ppm" null: 2>&1 || true)
    [ "$differing" = 0 ] && break
  fi
  sleep 0.1
done
[ "$differing" = 0 ] || fail "pane A does not show picture A ($differing pixels differ)"
echo "ok the installed program paints picture A in pane A"

xdotool key alt+F4 || true
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
echo "ok the installed program ends with 0"

# "Open with": the entry takes the files a file manager hands it, of the
# three kinds the program reads, and the installed program started as the
# entry's Exec says, with two pictures of different sizes, shows them.
[ "$(key Exec)" = "odejmowanie %F" ] || fail "Exec is \"$(key Exec)\""
[ "$(key MimeType)" = "image/bmp;image/png;image/jpeg;" ] || fail "MimeType is $(key MimeType)"
convert -size 40x30 xc:'#204060' "$work/a.png"
convert -size 50x20 xc:'#204061' "$work/b.jpg"
exec_line=$(key Exec)
read -r -a command <<<"${exec_line/\%F/}"
"$root/bin/${command[0]}" "$work/a.png" "$work/b.jpg" &
program_pid=$!
wait_for window_shown '^Odejmowanie bitmap\. \(A 40' ||
  fail "the installed program showed no window for the two files"
title=$(xdotool getwindowname "$window")
[ "$title" = "Odejmowanie bitmap. (A 40 × 30, B 50 × 20)" ] || fail "the title is \"$title\""
xdotool key alt+F4 || true
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the installed program with two files ended with $status"
echo "ok the installed program opens the two files a file manager hands it"
