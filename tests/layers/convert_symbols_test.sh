#!/bin/sh
# brindlow-convert shows no screen: its binary holds nothing of the screens, the commands or
# the shell, no text screen or terminal, and does not link ncurses.
# Usage: convert_symbols_test.sh <brindlow-convert binary>
set -u
binary="$1"
symbols=$(nm -C --defined-only "$binary") || { echo "FAIL: nm could not read $binary" >&2; exit 1; }
[ -n "$symbols" ] || { echo "FAIL: $binary has no symbols to check" >&2; exit 1; }
# A sign that the check reads the right thing: the data layer is there.
echo "$symbols" | grep -q 'data::PutInPlace' || { echo "FAIL: no data:: symbols in $binary" >&2; exit 1; }
found=$(echo "$symbols" |
  grep -E ' (screen|app|contacts|keywords|reports|diskutil|shell)::|platform::(Screen|CursesTerminal|ScriptedTerminal)\b' |
  head -20)
if [ -n "$found" ]; then
  echo "FAIL: brindlow-convert holds symbols of the screens:" >&2
  echo "$found" >&2
  exit 1
fi
if readelf -d "$binary" | grep -q 'NEEDED.*curses'; then
  echo "FAIL: brindlow-convert links ncurses" >&2
  exit 1
fi
exit 0
