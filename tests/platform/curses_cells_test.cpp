#include "platform/curses_cells.h"
#include "platform/terminal_size.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace platform::curses {
namespace {

// The two numberings swap the bits for red and blue and keep green and the bright bit: cyan 3
// (011) becomes 6 (110), and bright blue 9 becomes 12.
TEST(CursesCells, PcColoursToAnsi) {
  // black, blue, green, cyan, red, magenta, brown, light grey, then the bright ones
  constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColor(pc), kAnsi[pc]) << "PC colour " << pc;
}

// With 8 colours the bright bit is taken off: 14 maps to ANSI 11, shown as 3 with bold. Below 8
// colours both colour numbers are -1 and only the flags carry the look.
TEST(CursesCells, LookOnTerminalsOfEachKind) {
  struct Case {
    int fg, bg, colors;
    CellLook expected;
  };
  const Case cases[] = {
      {15, 1, 256, {15, 4}},   {4, 15, 16, {1, 15}},      // a bright background stays bright
      {14, 9, 16, {11, 12}},   {14, 1, 8, {3, 4, true}},  // bright foreground: bold
      {0, 15, 8, {0, 7}},                                 // bright background: its dim twin
      {8, 0, 8, {0, 0, true}}, {7, 0, 2, {-1, -1}},      {15, 1, 2, {-1, -1, true, true}},
      {0, 8, 0, {-1, -1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LookFor(c.fg, c.bg, c.colors), c.expected)
        << c.fg << " on " << c.bg << " with " << c.colors << " colours";
}

TEST(CursesCells, LineDrawingStandIns) {
  struct Case {
    char32_t glyph;
    char acs;  // 0: none
    char ascii;
  };
  const Case cases[] = {
      {U'\u2500', 'q', '-'}, {U'\u2551', 'x', '|'}, {U'\u2554', 'l', '+'}, {U'\u255D', 'j', '+'},
      {U'\u2591', 'h', '#'}, {U'\u2588', '0', '#'}, {U'\u25BA', '+', '>'}, {U'\u2666', '`', '*'},
      {U'\u263A', 0, '?'},   {U'A', 0, 'A'},
  };
  for (const auto& c : cases) {
    const auto acs = AcsLetter(c.glyph);
    // No letter compares as 0, which is not the character '0' expected for the full block.
    EXPECT_EQ(acs.value_or(0), c.acs) << "U+" << std::hex << static_cast<unsigned>(c.glyph);
    EXPECT_EQ(AsciiStandIn(c.glyph), c.ascii) << "U+" << std::hex << static_cast<unsigned>(c.glyph);
  }
}

}  // namespace
}  // namespace platform::curses

namespace {

TEST(TerminalSizeTest, TheNoteIsBrokenBetweenWords) {
  using platform::curses::WrapWords;
  const std::string note = "Enlarge the window to at least 80x25, or press Esc to quit.";
  EXPECT_EQ(WrapWords(note, 80), std::vector<std::string>{note});
  EXPECT_EQ(WrapWords(note, 30), (std::vector<std::string>{"Enlarge the window to at least",
                                                           "80x25, or press Esc to quit."}));
  // A word longer than the width is cut into pieces: 12 letters at width 4 give three lines.
  EXPECT_EQ(WrapWords("a verylongword b", 4),
            (std::vector<std::string>{"a", "very", "long", "word", "b"}));
  EXPECT_TRUE(WrapWords(note, 0).empty());
}

// Beginning with "xterm" is not enough, as "xtermish" shows, and the multiplexer flag overrules a
// name that would otherwise be accepted.
TEST(TerminalSizeTest, OnlyTerminalsThatTakeItAreAskedForTheSize) {
  const struct {
    const char* term;
    bool vte, multiplexer, asked;
  } cases[] = {
      {"xterm", false, false, true},
      {"xterm-256color", false, false, true},
      {"vte-256color", true, false, true},
      {"xterm-256color", true, false, true},
      {"xterm-256color", false, true, false},
      {"tmux-256color", false, false, false},
      {"screen", false, false, false},
      {"linux", false, false, false},
      {"vt100", false, false, false},
      {"dumb", false, false, false},
      {"", false, false, false},
      {"xtermish", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::curses::AcceptsSizeRequest(c.term, c.vte, c.multiplexer), c.asked)
        << c.term << " vte " << c.vte << " multiplexer " << c.multiplexer;
}

// The request only ever grows the window, and the same operation gives its size back.
TEST(TerminalSize, TheRequestGrowsAndNeverShrinks) {
  using platform::curses::WindowSize;
  const struct {
    WindowSize now;
    WindowSize asked;
  } cases[] = {
      {{24, 80}, {25, 80}}, {{50, 70}, {50, 80}},   {{20, 132}, {25, 132}},
      {{10, 40}, {25, 80}}, {{60, 200}, {60, 200}},
  };
  // Rows and columns are raised separately, to 25 and 80: 50 rows by 70 columns becomes 50 by 80.
  for (const auto& c : cases)
    EXPECT_EQ(platform::curses::GrownSize(c.now), c.asked) << c.now.cols << "x" << c.now.rows;
  EXPECT_EQ(platform::curses::SizeRequest({50, 70}), "\033[8;50;70t");
}

}  // namespace
