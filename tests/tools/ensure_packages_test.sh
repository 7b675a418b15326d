#!/bin/sh
# tools/ensure-packages on a system without dpkg-query: what make test needs is found by the
# programs, headers and files themselves, and only what is really missing is named.
# Usage: ensure_packages_test.sh <source directory>
set -u
check="$1/tools/ensure-packages"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Every program of the usual PATH but dpkg-query (and, for one row, tmux).
mkdir "$work/bin"
for dir in /usr/local/bin /usr/bin /bin; do
  # The first of a name wins, as on PATH; the others are refused.
  [ -d "$dir" ] && ln -s "$dir"/* "$work/bin/" 2>/dev/null
done
rm -f "$work/bin/dpkg-query"
cp -PR "$work/bin" "$work/bin-without-tmux"
rm -f "$work/bin-without-tmux/tmux"
[ ! -e "$work/bin/dpkg-query" ] && [ -e "$work/bin/sh" ] || fail "the PATH without dpkg-query"
packages="g++ cmake make libncurses-dev libicu-dev nlohmann-json3-dev iso-codes libgtest-dev tmux mandoc"

# path       CXX                        packages          status  named in the message
while IFS='|' read -r path cxx asked status named; do
  [ -n "$path" ] || continue
  out=$(PATH="$work/$path" CXX="$cxx" "$check" --check $asked 2>&1)
  got=$?
  [ "$got" = "$status" ] || fail "$path, CXX=$cxx, $asked: exit $got, not $status: $out"
  for word in $named; do
    case " $out " in
      *" $word"*) ;;
      *) fail "$path, $asked: the message does not name $word: $out" ;;
    esac
  done
  # Nothing present is named as missing.
  for word in $asked; do
    case " $named " in *" $word "*) continue ;; esac
    case "$out " in *" $word "* | *" $word") fail "$path, $asked: names $word: $out" ;; esac
  done
done <<TABLE
bin|c++|$packages|0|
bin-without-tmux|c++|$packages|1|tmux
bin|c++ -nostdinc|$packages|1|libncurses-dev libicu-dev nlohmann-json3-dev libgtest-dev
bin|c++|$packages no-such-package-here|1|no-such-package-here
TABLE
[ "$failed" = 0 ] && echo "ensure-packages: ok"
exit "$failed"
