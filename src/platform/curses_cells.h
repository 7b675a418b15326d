#pragma once
// How a cell of the PC screen looks on a terminal: its colours among the terminal's own, and
// stand-ins for the line-drawing glyphs where the locale cannot show them. Pure functions; the
// curses backend applies them.
#include <optional>

namespace platform::curses {

// The ANSI colour number (0-15) of a PC colour: the PC counts blue, green, red as bits 0, 1,
// 2, ANSI counts red, green, blue.
int AnsiColor(int pcColor);

struct CellLook {
  int fg = -1;  // terminal colour numbers; -1 on a terminal without colours
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// With 16 colours or more, the colours as they are; with 8, bright foregrounds become bold
// and bright backgrounds their dim twins; without colours, a light background is shown in
// reverse video.
CellLook LookFor(int pcFg, int pcBg, int terminalColors);

// The letter of the VT100 alternate character set (the key of ncurses' acs_map) that draws a
// glyph, if it has one: 'q' for both single and double horizontal lines, and so on.
std::optional<char> AcsLetter(char32_t glyph);

// A plain ASCII stand-in for a glyph that neither the locale nor the alternate character set
// can show.
char AsciiStandIn(char32_t glyph);

}  // namespace platform::curses
