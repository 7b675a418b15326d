#!/bin/sh
# The settings that `brindlow --help` lists and those of the man page's ENVIRONMENT section
# are the same: a setting added to one and not the other fails.
# Usage: settings_test.sh <brindlow binary> <brindlow.1>
set -u
help=$("$1" --help) || {
  echo "FAIL: --help" >&2
  exit 1
}
# The first word of each entry: the tag line after .TP, down to the next section.
in_man=$(awk '/^\.SH /{on = ($2 == "ENVIRONMENT")} tp {if (on) print $2; tp = 0} /^\.TP/{tp = 1}' "$2" |
  sort -u)
# The lines of the help's settings block that begin with a name.
in_help=$(printf '%s\n' "$help" | awk '/^Settings/{on = 1; next} on && /^$/{on = 0}
  on && /^  [A-Z]/{sub(/^  /, ""); sub(/[=<, ].*/, ""); print}' | sort -u)
[ -n "$in_man" ] && [ -n "$in_help" ] || {
  echo "FAIL: no settings found: man [$in_man], help [$in_help]" >&2
  exit 1
}
if [ "$in_man" != "$in_help" ]; then
  echo "FAIL: the man page lists" $in_man "and --help" $in_help >&2
  exit 1
fi
echo "settings in the man page and --help:" $in_man
