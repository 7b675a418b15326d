/*
 * Breaks a note into rows that fit a window and builds the request that asks the terminal for a
 * larger one.
 */
#include "platform/terminal_size.h"

#include <algorithm>

#include "platform/screen.h"

namespace platform::curses {

std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> rows;
  if (width <= 0) return rows;
  const auto room = static_cast<std::size_t>(width);
  std::string row;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t space = text.find(' ', pos);
    std::string_view word =
        text.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
    pos = space == std::string_view::npos ? text.size() : space + 1;
    if (word.empty()) continue;
    // The 1 is the blank that joins the word to the row: with room for 10, a row of 5 takes a word
    // of 4 but not one of 5.
    if (!row.empty() && row.size() + 1 + word.size() > room) {
      rows.push_back(row);
      row.clear();
    }
    // With room for 4, "abcdefghij" gives the rows "abcd" and "efgh"; "ij" is left to start the
    // next row, which later words may join.
    while (word.size() > room) {  // a word wider than the window
      if (!row.empty()) {
        rows.push_back(row);
        row.clear();
      }
      rows.emplace_back(word.substr(0, room));
      word.remove_prefix(room);
    }
    if (!row.empty()) row += ' ';
    row += word;
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

WindowSize GrownSize(WindowSize now) {
  return {std::max(now.rows, kRows), std::max(now.cols, kCols)};
}

std::string SizeRequest(WindowSize size) {
  return "\033[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

bool AcceptsSizeRequest(std::string_view term, bool vte, bool multiplexer) {
  // Tested first, so that a multiplexer wins over vte and over an xterm name.
  if (multiplexer || term.starts_with("screen") || term.starts_with("tmux")) return false;
  return vte || term == "xterm" || term.starts_with("xterm-");
}

}  // namespace platform::curses
