#!/usr/bin/env bash
# Follows the README's "Install and package" steps in a fresh copy of the
# sources: builds as scripts/run.sh builds (and checks that the README's build
# steps are that command's), then installs into a temporary prefix and makes
# the package, and checks what they produced.
# Usage: test_readme_install.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A fresh clone holds the sources and none of the build trees.
clone=$work/clone
mkdir "$clone"
tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$clone" -xf -

# The README's section, and the shell blocks in it: the build, then the
# install and package steps.
section=$(awk '/^## / { inside = ($0 == "## Install and package") } inside' "$clone/README.md")
[ -n "$section" ] || fail "the README has no section \"Install and package\""
block() {
  awk -v wanted="$1" '/^```/ { if (open) open = 0; else if ($0 == "```sh") { open = 1; ++n }; next }
    open && n == wanted' <<<"$section"
}
build_steps=$(block 1)
install_steps=$(block 2)
[ -n "$build_steps" ] && [ -n "$install_steps" ] ||
  fail "the README's section lacks its build or its install block"
commands() { sed 's/[[:space:]]*#.*$//; /^$/d' <<<"$1"; }

# Right after scripts/run.sh the build steps are done already, so they must be
# what it runs.
run_steps=$(grep -E '^(scripts/install-deps\.sh( |$)|cmake )' "$clone/scripts/run.sh")
[ "$(commands "$build_steps")" = "$(commands "$run_steps")" ] ||
  fail "the README builds otherwise than scripts/run.sh:"$'\n'"$build_steps"$'\n'"against"$'\n'"$run_steps"

# Run as written, but with eight jobs on this shared machine and into a
# prefix of the test's own.
prefix=$work/prefix
steps() { sed "s|-j\"\$(nproc)\"|-j8|g; s|/usr/local|$prefix|g" <<<"$1"; }
(cd "$clone" && bash -euo pipefail -c "$(steps "$build_steps")") >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; fail "the README's build steps failed"; }
(cd "$clone" && bash -euo pipefail -c "$(steps "$install_steps")") >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the README's install steps failed"; }
echo "ok the README's steps build, install and package"

expected="bin/odejmowanie
share/applications/odejmowanie.desktop
share/doc/odejmowanie/changelog.gz
share/doc/odejmowanie/copyright
share/man/man1/odejmowanie.1.gz"
for size in 16 24 32 48 64 128 256; do
  expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/odejmowanie.png"
done
expected=$(sort <<<"$expected")
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$installed" = "$expected" ] || fail "installed:"$'\n'"$installed"$'\n'"wanted:"$'\n'"$expected"
[ -x "$prefix/bin/odejmowanie" ] || fail "the installed program is not executable"
file -b "$prefix/bin/odejmowanie" | grep -q ', stripped' || fail "the installed program is not stripped"
echo "ok the install puts the program, its entry, its icons and its copyright in the prefix"

# The package the README names, holding the same files under /usr, and one
# that apt could install with its dependencies.
deb=$(grep -o 'build/odejmowanie_[^ ]*\.deb' <<<"$install_steps" | head -n1)
[ -n "$deb" ] || fail "the README names no package file"
[ -f "$clone/$deb" ] || fail "no $deb after the README's steps"
packaged=$(dpkg-deb -c "$clone/$deb" | awk '$1 !~ /^d/ { sub("^\\./usr/", "", $6); print $6 }' | sort)
[ "$packaged" = "$expected" ] || fail "$deb holds:"$'\n'"$packaged"
apt-get install --simulate "$clone/$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt could not install $deb"; }
echo "ok the README's package holds the same files and apt could install it"
