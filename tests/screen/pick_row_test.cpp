/*
 * Moves a pointer through a range of rows with scripted keys and checks the number that comes
 * back. Enter gives the row the pointer is on, while command keys return at once with codes from
 * 100 up, which no screen row can reach. Every script must therefore end with Enter or a command
 * key.
 */
#include "screen/pick_row.h"

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/toolkit_fixture.h"

namespace {

namespace keys = platform::keys;
using platform::Char;
using platform::Key;

class PickRowTest : public testing_support::ToolkitFixture {};

TEST_F(PickRowTest, CommandKeysGiveTheirCodes) {
  const struct {
    Key key;
    int code;
  } cases[] = {
      {keys::kPgDn, 100},
      {keys::kPgUp, 200},
      {keys::kEnd, 500},
      {keys::kHome, 800},
      {keys::kEsc, 900},
      {keys::kSpace, 1000},
      {keys::F(1), 601},
      {keys::F(2), 602},
      {keys::F(5), 605},
      {keys::F(10), 610},
      {keys::kEnter, 3},
      {platform::Extended(113), 100},  // Alt-F10: scan code "q", upper-cased "Q", PgDn
      {platform::Extended(97), 607},   // Ctrl-F4: scan code "a", upper-cased "A", F7
  };
  for (const auto& c : cases) {
    terminal.Add(c.key);
    EXPECT_EQ(screen::PickRow(screen, terminal, screen::Rows{3, 22}, 3, screen::Colors{15, 1}),
              c.code)
        << "key " << int(c.key.code);
  }
}

TEST_F(PickRowTest, OtherKeysDoNothing) {
  // Letters typed as plain characters are not commands: "Q" has the code that means PgDn only when
  // it comes as an extended key. The result 3 shows that the pointer has not moved.
  terminal.Add({Char('a'), Char('Q'), Char('7'), keys::kTab, keys::kInsert, keys::kDelete,
                keys::kLeft, platform::Extended(133), keys::kBackspace, keys::kEnter});
  EXPECT_EQ(screen::PickRow(screen, terminal, screen::Rows{3, 22}, 3, screen::Colors{15, 1}), 3);
  EXPECT_EQ(terminal.Beeps(), 0);
}

TEST_F(PickRowTest, PointerMovesAndWrapsAround) {
  const struct {
    std::vector<Key> moves;
    int row;
  } cases[] = {
      {{keys::kUp}, 22},
      {{platform::Extended(104)}, 22},  // Alt-F1: scan code "h", upper-cased "H", Up
      {{keys::kUp, keys::kDown}, 3},
      {{keys::kDown, keys::kDown}, 5},
      {std::vector<Key>(19, keys::kDown), 22},
      {std::vector<Key>(20, keys::kDown), 3},
  };
  for (const auto& c : cases) {
    for (Key k : c.moves) terminal.Add(k);
    terminal.Add(keys::kEnter);
    EXPECT_EQ(screen::PickRow(screen, terminal, screen::Rows{3, 22}, 3, screen::Colors{15, 1}),
              c.row)
        << c.moves.size() << " moves";
    EXPECT_EQ(screen.At(c.row, 3), (platform::Cell{16, 15, 1}));
    // The screen is not cleared between cases. In this order each case ends on or passes over the
    // row where the one before left its pointer.
    for (int row = 3; row <= 22; ++row)
      if (row != c.row) {
        EXPECT_EQ(screen.At(row, 3).ch, 0) << "old pointer left on row " << row;
      }
  }
}

TEST_F(PickRowTest, SingleRowRangeKeepsThePointer) {
  // Each move wraps to the same row, so the old pointer must be erased before the new one is
  // drawn, or the row would end up blank.
  terminal.Add({keys::kUp, keys::kDown, keys::kDown, keys::kEnter});
  EXPECT_EQ(screen::PickRow(screen, terminal, screen::Rows{1, 1}, 1, screen::Colors{4, 4}), 1);
  EXPECT_EQ(screen.At(1, 1), (platform::Cell{16, 4, 4}));
}

}  // namespace
