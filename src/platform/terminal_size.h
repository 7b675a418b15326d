#pragma once
// What the curses backend does about a window smaller than 80x25: the note it shows, broken
// into rows, and whether the terminal may be asked to take the size itself. Pure functions.
#include <string>
#include <string_view>
#include <vector>

namespace platform::curses {

// The text in rows of at most width characters, broken between words; a word longer than a
// row is cut.
std::vector<std::string> WrapWords(std::string_view text, int width);

struct WindowSize {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size to ask of a window smaller than the screen: 25 rows and 80 columns where it has
// fewer, its own where it has more, so that the request never takes rows or columns away
// (a window of 70 columns and 50 rows asks for 80 by 50).
WindowSize GrownSize(WindowSize now);

// xterm's window operation "resize the text area to rows and columns": CSI 8 ; rows ; cols t.
// Sent again with the size the window had, it gives that size back at the end.
std::string SizeRequest(WindowSize size);

// Whether the terminal takes SizeRequest (xterm and the terminals that answer to its name,
// VTE), judged by TERM, and by VTE_VERSION and TMUX/STY being set: inside tmux or screen the
// request would reach no window, and any other terminal might print it.
bool AcceptsSizeRequest(std::string_view term, bool vte, bool multiplexer);

}  // namespace platform::curses
