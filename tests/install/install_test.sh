#!/bin/sh
# `make install` into a scratch root (DESTDIR), the installed program and its texts, then
# `make uninstall` takes it all away again. The install builds in a directory of its own and
# writes nothing into the build directory it is given.
# Usage: install_test.sh <build directory> <source directory> <install build directory>
set -eu
build="$1"
source="$2"
install_build="$3"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

touch "$root/before"
make -C "$source" --no-print-directory install BUILD="$build" INSTALL_BUILD="$install_build" \
  PREFIX=/usr/local DESTDIR="$root" >"$root/install.out" || fail "make install: $(cat "$root/install.out")"
# ctest keeps its own log in Testing/ meanwhile.
written=$(find "$build" -path "$build/Testing" -prune -o -newer "$root/before" -print)
[ -z "$written" ] || fail "make install wrote into $build: $written"
prefix="$root/usr/local"
for pair in "bin/brindlow:" "bin/brindlow-convert:" "share/brindlow/BRINDLOW.MAN:BRINDLOW.MAN" \
  "share/brindlow/ABOUT_BW.TXT:ABOUT_BW.TXT" "share/doc/brindlow/README.md:README.md"; do
  installed="$prefix/${pair%%:*}"
  original="${pair#*:}"
  [ -f "$installed" ] || fail "$installed was not installed"
  if [ -n "$original" ]; then
    cmp -s "$installed" "$source/$original" || fail "$installed differs from $original"
  fi
done
# Compressed as Debian ships them, without a name or time stamp in the gzip header.
for pair in "share/man/man1/brindlow.1.gz:$build/man/brindlow.1" \
  "share/man/man1/brindlow-convert.1.gz:$build/man/brindlow-convert.1" \
  "share/doc/brindlow/changelog.gz:$source/packaging/changelog"; do
  installed="$prefix/${pair%%:*}"
  [ -f "$installed" ] || fail "$installed was not installed"
  gzip -dc "$installed" | cmp -s - "${pair#*:}" || fail "$installed is not ${pair#*:} compressed"
  [ "$(od -An -tx1 -j4 -N4 "$installed" | tr -d ' ')" = 00000000 ] ||
    fail "$installed has a time stamp"
done
grep -q "^Copyright: [0-9-]* the Brindlow authors$" "$prefix/share/doc/brindlow/copyright" ||
  fail "the copyright file: $(cat "$prefix/share/doc/brindlow/copyright")"
[ -x "$prefix/bin/brindlow" ] || fail "the program is not executable"

version=$("$prefix/bin/brindlow" --version)
[ "$version" = "brindlow 1.3" ] || fail "--version said: $version"
# Run from elsewhere, the installed copy names the texts beside it.
help=$(cd / && "$prefix/bin/brindlow" --help)
echo "$help" | grep -qF "Usage: brindlow [-h | --help] [-V | --version] [--] [DIRECTORY]" || fail "--help: $help"
echo "$help" | grep -q "$prefix/share/brindlow" || fail "--help does not name $prefix/share/brindlow"

make -C "$source" --no-print-directory uninstall BUILD="$build" INSTALL_BUILD="$install_build" \
  >"$root/uninstall.out" || fail "make uninstall: $(cat "$root/uninstall.out")"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -d "$prefix/share/brindlow" ] || fail "share/brindlow is still there"
[ ! -d "$prefix/share/doc/brindlow" ] || fail "share/doc/brindlow is still there"
echo "install and uninstall: ok"
