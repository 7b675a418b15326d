/*
 * Moves a pointer up and down one column until a key ends the choice. The result is a screen row
 * for Enter or a code from CodeOf for another key, so the caller tells them apart by value. Keys
 * that CodeOf does not know are dropped, and the pointer stays drawn on return.
 */
#include "screen/pick_row.h"

#include <optional>

#include "platform/code_page.h"
#include "platform/key.h"

namespace screen {

namespace {

std::optional<int> CodeOf(platform::Key key) {
  if (!key.extended) {
    switch (key.code) {
      case 27:
        return codes::kEsc;
      case 32:
        return codes::kSpace;
      default:
        return std::nullopt;
    }
  }
  switch (key.code) {
    case 81:
      return codes::kPageDown;
    case 73:
      return codes::kPageUp;
    case 79:
      return codes::kEnd;
    case 71:
      return codes::kHome;
    default:
      break;
  }
  // Scan code 59 gives F(1) and 68 gives F(10).
  if (key.code >= 59 && key.code <= 68) return codes::F(key.code - 58);
  return std::nullopt;
}

}  // namespace

int PickRow(platform::Screen& s, platform::Terminal& terminal, Rows rows, int column,
            Colors colors) {
  const auto [top, bottom] = rows;
  auto put = [&](int row, char ch) {
    s.Locate(row, column);
    s.Print(std::string(1, ch));
  };
  s.Color(colors.fg, colors.bg);
  int row = top;
  put(row, kPointer);
  for (;;) {
    platform::Key key = terminal.ReadKey();
    key.code = platform::UpperCase(key.code);
    if (key == platform::keys::kUp || key == platform::keys::kDown) {
      put(row, '\0');
      row += key == platform::keys::kUp ? -1 : 1;
      // Wraps round: with rows 5 to 20, Up from 5 goes to 20.
      if (row < top) row = bottom;
      if (row > bottom) row = top;
      put(row, kPointer);
      continue;
    }
    if (key == platform::keys::kEnter) return row;
    if (auto code = CodeOf(key)) return *code;
  }
}

}  // namespace screen
