#include "screen/line_input.h"

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::Key;

class LineInputTest : public testing_support::AppFixture {
 protected:
  // Text, then keys, then more text and Enter, each case on a keyboard of its own.
  struct Typing {
    std::string before;
    std::vector<Key> keys;
    std::string after;
  };
  std::string Read(const Typing& t, int& beeps, bool overBar = false) {
    platform::ScriptedTerminal keyboard(screen);
    shell::App run(screen, keyboard, *fs, clock);
    keyboard.Type(t.before);
    for (Key k : t.keys) keyboard.Add(k);
    keyboard.Type(t.after);
    keyboard.Add(keys::kEnter);
    std::string line = overBar ? screen::ReadLineOverBar(run) : screen::ReadLine(run);
    beeps = keyboard.Beeps();
    return line;
  }
};

TEST_F(LineInputTest, EditingKeys) {
  const struct {
    const char* name;
    Typing typing;
    const char* line;
    int beeps;
  } cases[] = {
      {"plain", {"abc", {}, ""}, "abc", 0},
      {"enter alone", {"", {}, ""}, "", 0},
      {"backspace", {"abc", {keys::kBackspace}, "d"}, "abd", 0},
      {"backspace at the start", {"", {keys::kBackspace}, "x"}, "x", 0},
      {"left inserts", {"abc", {keys::kLeft, keys::kLeft}, "X"}, "aXbc", 0},
      {"home and delete", {"abc", {keys::kHome, keys::kDelete}, ""}, "bc", 0},
      {"delete at the end", {"abc", {keys::kDelete}, ""}, "abc", 0},
      {"end after home", {"abc", {keys::kHome, keys::kEnd}, "d"}, "abcd", 0},
      {"right stops at the end", {"ab", {keys::kLeft, keys::kRight, keys::kRight}, "c"}, "abc", 0},
      {"esc empties the line", {"abc", {keys::kEsc}, "z"}, "z", 0},
      {"unused keys beep", {"ab", {keys::F(2), keys::kUp, keys::kTab, keys::kPgDn}, "c"}, "abc", 4},
      {"bytes above 127", {"\x81\xa4", {}, ""}, "\x81\xa4", 0},
  };
  for (const auto& c : cases) {
    screen.Color(1, 15);
    screen.Cls();
    screen.Locate(5, 10);
    int beeps = 0;
    const std::string line = Read(c.typing, beeps);
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(beeps, c.beeps) << c.name;
    EXPECT_EQ(RowText(5, 10, static_cast<int>(line.size()) + 3), line + "   ")
        << c.name << ": the echo shows the line and nothing behind it";
  }
}

TEST_F(LineInputTest, EchoInTheCurrentColoursAndCursorAfterEnter) {
  screen.Color(7, 0);
  screen.Cls();
  screen.Print("type in new path -> ");
  screen.Color(14, 2);
  int beeps = 0;
  EXPECT_EQ(Read({"ab", {}, ""}, beeps), "ab");
  EXPECT_EQ(screen.At(1, 21), (Cell{'a', 14, 2}));
  EXPECT_EQ(screen.At(1, 22), (Cell{'b', 14, 2}));
  EXPECT_EQ(screen.Row(), 2) << "Enter ends the line";
  EXPECT_EQ(screen.Col(), 1);
}

TEST_F(LineInputTest, TextUpToTheEndOfTheRow) {
  screen.Cls();
  screen.Locate(7, 75);
  int beeps = 0;
  EXPECT_EQ(Read({"abcdefgh", {}, ""}, beeps), "abcdef");
  EXPECT_EQ(beeps, 2) << "the two characters behind column 80 are refused";
  EXPECT_EQ(screen.Text(7, 75, 6), "abcdef");
  EXPECT_EQ(screen.At(8, 1).ch, 0) << "nothing spills onto the next row";

  screen.Locate(9, 78);
  EXPECT_EQ(Read({"xyz", {keys::kHome, keys::kDelete}, "Q"}, beeps), "Qyz")
      << "a full line takes a character again once one is gone";
  EXPECT_EQ(beeps, 0);
}

TEST_F(LineInputTest, OverABarErasedCellsShowTheBarAndTheCursorStays) {
  screen.Color(1, 15);
  screen.Cls();
  screen.Locate(4, 33);
  screen.Print(std::string(20, '\0'));
  screen.Locate(4, 33);
  int beeps = 0;
  EXPECT_EQ(Read({"Smithe", {keys::kBackspace, keys::kHome, keys::kDelete}, ""}, beeps, true),
            "mith");
  EXPECT_EQ(screen.Text(4, 33, 6), std::string("mith\0\0", 6));
  EXPECT_EQ(screen.At(4, 37), (Cell{0, 1, 15}));
  EXPECT_EQ(screen.Row(), 4) << "the cursor stays on the row";
  EXPECT_EQ(screen.Col(), 37) << "behind the text";
}

}  // namespace
