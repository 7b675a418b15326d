#!/bin/sh
# `make install` into a scratch root (DESTDIR), the installed program and its texts, then
# `make uninstall` takes it all away again.
set -eu
build="$1"
source="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

make -C "$source" --no-print-directory install BUILD="$build" PREFIX=/usr/local DESTDIR="$root" \
  >"$root/install.out" || fail "make install: $(cat "$root/install.out")"
prefix="$root/usr/local"
for pair in "bin/brindlow:" "share/brindlow/BRINDLOW.MAN:BRINDLOW.MAN" \
  "share/brindlow/ABOUT_BW.TXT:ABOUT_BW.TXT" "share/man/man1/brindlow.1:$build/man/brindlow.1" \
  "share/doc/brindlow/README.md:README.md"; do
  installed="$prefix/${pair%%:*}"
  original="${pair#*:}"
  [ -f "$installed" ] || fail "$installed was not installed"
  if [ -n "$original" ]; then
    case "$original" in /*) ;; *) original="$source/$original" ;; esac
    cmp -s "$installed" "$original" || fail "$installed differs from $original"
  fi
done
[ -x "$prefix/bin/brindlow" ] || fail "the program is not executable"

version=$("$prefix/bin/brindlow" --version)
[ "$version" = "brindlow 1.3" ] || fail "--version said: $version"
# Run from elsewhere, the installed copy names the texts beside it.
help=$(cd / && "$prefix/bin/brindlow" --help)
echo "$help" | grep -qF "Usage: brindlow [-h | --help] [-V | --version] [--] [DIRECTORY]" || fail "--help: $help"
echo "$help" | grep -q "$prefix/share/brindlow" || fail "--help does not name $prefix/share/brindlow"

make -C "$source" --no-print-directory uninstall BUILD="$build" >"$root/uninstall.out" ||
  fail "make uninstall: $(cat "$root/uninstall.out")"
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -d "$prefix/share/brindlow" ] || fail "share/brindlow is still there"
[ ! -d "$prefix/share/doc/brindlow" ] || fail "share/doc/brindlow is still there"
echo "install and uninstall: ok"
