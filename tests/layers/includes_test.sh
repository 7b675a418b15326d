#!/bin/sh
# Each library compiles with the include directories of its own layer and those below it
# only, so a header of a layer above it is not found: a file in data or the toolkit that
# includes a screen or a command does not build. Each row compiles a one-line source as a
# file of that library would be compiled, and says whether it must build.
# Usage: includes_test.sh <c++ compiler> <directory of the <library>.includes files>
set -u
compiler="$1"
flags="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# library                header                          must it build?
while read -r library header expected; do
  [ -n "$library" ] || continue
  source="$work/probe.cpp"
  printf '#include "%s"\n' "$header" >"$source"
  # One -I a line, as CMake wrote them.
  set --
  while IFS= read -r dir; do [ -n "$dir" ] && set -- "$@" "-I$dir"; done <"$flags/$library.includes"
  if (cd "$work" && "$compiler" -std=c++20 -fsyntax-only "$@" probe.cpp) >"$work/out" 2>&1; then
    built=yes
  else
    built=no
  fi
  if [ "$built" != "$expected" ]; then
    echo "FAIL: $library including $header: built=$built, expected $expected" >&2
    cat "$work/out" >&2
    failed=1
  elif [ "$built" = no ] && ! grep -q "$header: No such file or directory" "$work/out"; then
    # It must fail for the right reason: the header is out of reach, not broken.
    echo "FAIL: $library including $header failed otherwise:" >&2
    cat "$work/out" >&2
    failed=1
  fi
done <<'TABLE'
brindlow_platform  platform/dos_fs.h             yes
brindlow_platform  data/contact_record.h         no
brindlow_platform  screen/draw_box.h             no
brindlow_data      data/record_file.h            yes
brindlow_data      platform/dos_fs.h             yes
brindlow_data      screen/draw_box.h             no
brindlow_data      app/app.h                     no
brindlow_data      contacts/list_page.h          no
brindlow_data      shell/startup.h               no
brindlow_data      convert/csv.h                 no
brindlow_toolkit   screen/draw_box.h             yes
brindlow_toolkit   platform/screen.h             yes
brindlow_toolkit   data/contact_record.h         no
brindlow_toolkit   app/app.h                     no
brindlow_toolkit   keywords/keyword_list.h       no
brindlow_toolkit   shell/main_screen.h           no
brindlow_commands  app/app.h                     yes
brindlow_commands  contacts/list_page.h          yes
brindlow_commands  screen/draw_box.h             yes
brindlow_commands  shell/startup.h               no
brindlow_commands  shell/error_handling.h        no
brindlow_commands  convert/csv.h                 no
brindlow_convert   convert/csv.h                 yes
brindlow_convert   data/whole_file.h             yes
brindlow_convert   app/app.h                     no
brindlow_convert   screen/draw_box.h             no
brindlow_convert   reports/print_report.h        no
brindlow_convert   shell/startup.h               no
TABLE
exit $failed
