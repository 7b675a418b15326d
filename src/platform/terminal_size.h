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

// xterm's window operation "resize the text area to 25 rows and 80 columns".
inline constexpr std::string_view kAsk80x25 = "\033[8;25;80t";

// Whether the terminal takes kAsk80x25 (xterm and the terminals that answer to its name,
// VTE), judged by TERM, and by VTE_VERSION and TMUX/STY being set: inside tmux or screen the
// request would reach no window, and any other terminal might print it.
bool AcceptsSizeRequest(std::string_view term, bool vte, bool multiplexer);

}  // namespace platform::curses
