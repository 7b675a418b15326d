/*
 * Feeds scripted keys to the three line readers and checks the returned line, the number of beeps,
 * the echo on the screen and where the cursor ends. Input starts at the cursor, so each test
 * places it first. Two of the readers stop at column 80 of the row, while the path reader scrolls
 * within its row and takes up to 255 characters. Enter moves to the next row except over a bar,
 * where the cursor stays behind the text.
 */
#include "screen/line_input.h"

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/toolkit_fixture.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::Key;

class LineInputTest : public testing_support::ToolkitFixture {
 protected:
  // Text, then keys, then more text and Enter, each case on a keyboard of its own.
  struct Typing {
    std::string before;
    std::vector<Key> keys;
    std::string after;
  };
  // Plays the three parts in order and adds the Enter itself, so cases must not contain one. The
  // keyboard is new on each call, so beeps counts this line only.
  std::string Read(const Typing& t, int& beeps, bool overBar = false) {
    platform::ScriptedTerminal keyboard(screen);
    keyboard.Type(t.before);
    for (Key k : t.keys) keyboard.Add(k);
    keyboard.Type(t.after);
    keyboard.Add(keys::kEnter);
    std::string line =
        overBar ? screen::ReadLineOverBar(screen, keyboard) : screen::ReadLine(screen, keyboard);
    beeps = keyboard.Beeps();
    return line;
  }
};

// Moves that have nowhere to go, such as Backspace at the start or Right at the end, are silent.
// Only keys without a use beep, once each: four of them give 4.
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
    // The three extra cells catch characters that were erased from the line but not from the
    // screen. After Esc and "z" they are columns 11 to 13, where "b" and "c" had stood.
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
  // The prompt is 20 characters long, so the input begins at column 21. It takes the colours set
  // after the prompt was printed, not those of the prompt.
  EXPECT_EQ(screen.At(1, 21), (Cell{'a', 14, 2}));
  EXPECT_EQ(screen.At(1, 22), (Cell{'b', 14, 2}));
  EXPECT_EQ(screen.Row(), 2) << "Enter ends the line";
  EXPECT_EQ(screen.Col(), 1);
}

TEST_F(LineInputTest, TextUpToTheEndOfTheRow) {
  screen.Cls();
  screen.Locate(7, 75);
  int beeps = 0;
  // Columns 75 to 80 hold six characters, so "g" and "h" are refused with a beep each.
  EXPECT_EQ(Read({"abcdefgh", {}, ""}, beeps), "abcdef");
  EXPECT_EQ(beeps, 2) << "the two characters behind column 80 are refused";
  EXPECT_EQ(screen.Text(7, 75, 6), "abcdef");
  EXPECT_EQ(screen.At(8, 1).ch, 0) << "nothing spills onto the next row";

  screen.Locate(9, 78);
  // "xyz" fills columns 78 to 80. Home and Delete take out the "x", and the "Q" then goes in at
  // the start without a beep.
  EXPECT_EQ(Read({"xyz", {keys::kHome, keys::kDelete}, "Q"}, beeps), "Qyz")
      << "a full line takes a character again once one is gone";
  EXPECT_EQ(beeps, 0);
}

TEST_F(LineInputTest, OverABarErasedCellsShowTheBarAndTheCursorStays) {
  screen.Color(1, 15);
  screen.Cls();
  screen.Locate(4, 33);
  // The bar is 20 cells of code 0. Printing it moves the cursor, so the cursor is set back to
  // column 33 before the input.
  screen.Print(std::string(20, '\0'));
  screen.Locate(4, 33);
  int beeps = 0;
  EXPECT_EQ(Read({"Smithe", {keys::kBackspace, keys::kHome, keys::kDelete}, ""}, beeps, true),
            "mith");
  // The length is given because the text holds zero bytes. Backspace makes "Smith" and Delete at
  // the start "mith", so the two cells behind it must show the bar again.
  EXPECT_EQ(screen.Text(4, 33, 6), std::string("mith\0\0", 6));
  EXPECT_EQ(screen.At(4, 37), (Cell{0, 1, 15}));
  EXPECT_EQ(screen.Row(), 4) << "the cursor stays on the row";
  EXPECT_EQ(screen.Col(), 37) << "behind the text";
}

}  // namespace

namespace {

class PathLineTest : public testing_support::ToolkitFixture {
 protected:
  // Types text at row 19, column 30 and runs the keys; the screen as the last key found it.
  std::string Read(const std::string& text, std::vector<Key> then = {}) {
    screen.Color(15, 1);
    screen.Cls();
    screen.Locate(19, 1);
    // The marks fill columns 1 to 29 and leave the cursor at 30, where the input starts. They
    // would be damaged if scrolling reached too far left.
    screen.Print(std::string(29, '#'));
    terminal.KeepSnapshots(true);
    terminal.Type(text);
    for (Key k : then) terminal.Add(k);
    terminal.Add(keys::kEnter);
    return screen::ReadPathLine(screen, terminal);
  }
  // The input line as it was just before Enter; the live screen has already moved on to the next
  // row. Valid only after Read.
  const platform::Screen& AtEnter() const { return terminal.Snapshots().back(); }
};

TEST_F(PathLineTest, ALongNameScrollsWithinItsRow) {
  std::string name = "/home/alice/";
  // Running through the alphabet makes neighbouring characters differ, so a view shifted by one
  // cell is noticed.
  for (char c = 'a'; name.size() < 120; c = c == 'z' ? 'a' : static_cast<char>(c + 1)) name += c;
  EXPECT_EQ(Read(name), name) << "every character kept";
  EXPECT_EQ(terminal.Beeps(), 0);
  const platform::Screen& s = AtEnter();
  EXPECT_EQ(s.Text(19, 1, 29), std::string(29, '#')) << "nothing before the prompt's column";
  // The field is columns 30 to 80, 51 cells. With the cursor behind the text, one cell is kept for
  // it and the last 50 characters show.
  EXPECT_EQ(s.Text(19, 30, 50), name.substr(name.size() - 50)) << "the end of the name shows";
  EXPECT_EQ(s.At(19, 80).ch, 0) << "the cursor's cell behind it";
  EXPECT_EQ(s.Row(), 19);
  EXPECT_EQ(s.Col(), 80);
  EXPECT_EQ(s.At(20, 1).ch, 0) << "nothing wrapped onto the next row";
  EXPECT_EQ(screen.Row(), 20) << "Enter moves to the next row";
  EXPECT_EQ(screen.Col(), 1);
}

TEST_F(PathLineTest, HomeShowsTheStartAndEditsGoInPlace) {
  const std::string name(100, 'x');
  // The "/" makes 101 characters, Right passes one "x" and Delete removes the next, which leaves
  // "/x" and 98 more. The cursor is then behind two characters, at column 30 + 2.
  EXPECT_EQ(Read(name, {keys::kHome, platform::Char('/'), keys::kRight, keys::kDelete}),
            "/x" + std::string(98, 'x'));
  const platform::Screen& s = AtEnter();
  EXPECT_EQ(s.Text(19, 30, 51), "/x" + std::string(49, 'x'));
  EXPECT_EQ(s.Col(), 32);
}

TEST_F(PathLineTest, UpToTwoHundredAndFiftyFiveCharacters) {
  EXPECT_EQ(Read(std::string(260, 'p')), std::string(255, 'p'));
  EXPECT_EQ(terminal.Beeps(), 5) << "the five that did not fit";
  EXPECT_EQ(AtEnter().Text(19, 30, 51), std::string(51, 'p'));
  // At 255 characters nothing can follow, so no cell is kept free and all 51 show text.
  EXPECT_EQ(AtEnter().Col(), 80) << "on the last character of a full line";
}

}  // namespace
