/*
 * Runs the text browser on scripted keys and checks the screen it had drawn each time it waited
 * for one. A text is written to the host directory, the keys are queued with Esc last, and the
 * terminal keeps a snapshot per key read, so snapshot k shows the effect of the first k keys. What
 * happens after Esc is read from the live screen instead. The browser works from a temporary copy,
 * TEMPTEXT.$$$, and the tests also check that it is gone and that no file stays open.
 */
#include "screen/browse_text_file.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/temp_dir.h"
#include "support/toolkit_fixture.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::Key;

constexpr char kBanner[] =
    " Thistlebrooke FILE BROWSER      \x04 PGUP - PGDN - ARROWS - HOME - END - ESC \x04";

// A title and n lines "L001 ..." with CR LF line ends, so that a row tells its line number.
std::string NumberedText(int n) {
  // The first line is the title and goes to row 1, so on the first page line n stands on row n +
  // 1. With n = 0 the text is a title and nothing else.
  std::string text = "A Numbered Text\r\n";
  for (int i = 1; i <= n; ++i) {
    char line[32];
    // The number has a fixed width of three digits because Shown reads exactly columns 2 to 4;
    // this holds up to 999 lines.
    std::snprintf(line, sizeof line, "L%03d text", i);
    text += std::string(line) + "\r\n";
  }
  return text;
}

class BrowseTextFileTest : public testing_support::ToolkitDriveFixture {
 protected:
  BrowseTextFileTest() { terminal.KeepSnapshots(true); }

  // Browses C:\WORK\TEXT.TXT on the keys, then Esc; the screen as each key was read.
  std::vector<platform::Screen> Browse(const std::string& text, const std::vector<Key>& script) {
    WriteHostFile("WORK/TEXT.TXT", text);
    return BrowseAs("TEXT.TXT", script);
  }
  std::vector<platform::Screen> BrowseAs(const std::string& name, const std::vector<Key>& script) {
    // Esc must come last, since it is what makes the browser return. The result has one snapshot
    // more than the script has keys, the first taken before any key acts.
    for (Key k : script) terminal.Add(k);
    terminal.Add(keys::kEsc);
    screen::BrowseTextFile(screen, terminal, *fs, name, 22);
    return terminal.Snapshots();
  }

  // The line numbers on the first and the last row of the window, 0 for none; rows without
  // a line must be blank.
  static std::pair<int, int> Shown(const platform::Screen& s) {
    int first = 0, last = 0;
    for (int row = 2; row <= 23; ++row) {
      // A row without a line must hold zero bytes, as a cleared screen does, and not blanks. Any
      // other text that does not start with L fails the check too.
      if (s.At(row, 1).ch != 'L') {
        EXPECT_EQ(s.Text(row), std::string(80, '\0')) << "row " << row << " should be blank";
        continue;
      }
      const int n = std::stoi(s.Text(row, 2, 3));
      if (!first) first = n;
      // Numbers must rise by one from row to row, so a repeated or skipped line is caught even
      // when the first and last are right.
      EXPECT_TRUE(last == 0 || n == last + 1) << "row " << row << " out of sequence";
      last = n;
    }
    return {first, last};
  }
};

TEST_F(BrowseTextFileTest, SetUpScreenAndLeavingWithEsc) {
  auto shots = Browse(NumberedText(30), {});
  ASSERT_EQ(shots.size(), 1u);
  const platform::Screen& s = shots[0];
  EXPECT_EQ(s.Text(1, 1, 15), "A Numbered Text");
  EXPECT_EQ(s.At(1, 1), (Cell{'A', 15, 4}));
  // The rest of the title row holds zero bytes in the title's colours, whereas a text line is
  // padded with real blanks.
  EXPECT_EQ(s.At(1, 80), (Cell{0, 15, 4})) << "the title bar runs across the row";
  EXPECT_EQ(s.Text(2, 1, 9), "L001 text");
  EXPECT_EQ(s.At(2, 1), (Cell{'L', 15, 1}));
  EXPECT_EQ(s.At(2, 80), (Cell{' ', 15, 1})) << "a line is filled with blanks to 80";
  EXPECT_EQ(s.Text(23, 1, 4), "L022");
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.At(24, col), (Cell{0, 15, 4})) << col;
  const std::string banner = kBanner;
  EXPECT_EQ(s.Text(25, 1, static_cast<int>(banner.size())), banner);
  EXPECT_EQ(s.At(25, 1).bg, 4);
  EXPECT_EQ(s.At(25, 80), (Cell{0, 15, 4}));

  // After Esc: cleared to 15 on 1, every file closed, the copy gone.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(screen.At(row, col), (Cell{0, 15, 1})) << row << "," << col;
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(PrivateFile("TEMPTEXT.$$$")));
  EXPECT_EQ(fs->OwnHandlers(), 0);
  EXPECT_EQ(terminal.Beeps(), 0);
}

// PgDn and End stop at the last full page, but Down goes on past it until the window is empty. The
// first line shown never goes below 1.
TEST_F(BrowseTextFileTest, WindowMovesAndItsLimits) {
  using Page = std::pair<int, int>;
  const auto down = [](int n) {
    return std::vector<Key>(static_cast<std::size_t>(n), keys::kDown);
  };
  const auto join = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // With 100 lines the last page starts at 100 - 22 + 1 = 79, so PgDn from 67 goes to 79 and not
  // 89. PgUp from 30 gives 8, and from 10 it stops at 1. With 25 lines, 30 Downs put the top at
  // 31, past the text; PgUp then gives 31 - 22 = 9, while a single Up gives 30 and still shows
  // nothing.
  const struct {
    const char* name;
    int lines;
    std::vector<Key> keys;
    std::vector<std::pair<int, Page>> checks;  // after key k (1 = the first), the lines shown
  } cases[] = {
      {"End on 100 lines, Home back",
       100,
       {keys::kEnd, keys::kHome},
       {{1, {79, 100}}, {2, {1, 22}}}},
      {"PgDn to 67-88, then to the end",
       100,
       {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgDn},
       {{1, {23, 44}}, {3, {67, 88}}, {4, {79, 100}}, {5, {79, 100}}}},
      {"PgUp from 10-31", 100, join(down(9), {keys::kPgUp}), {{9, {10, 31}}, {10, {1, 22}}}},
      {"PgUp from 30-51 keeps its step", 100, join(down(29), {keys::kPgUp}), {{30, {8, 29}}}},
      {"Up stops at the first line",
       100,
       {keys::kDown, keys::kUp, keys::kUp},
       {{1, {2, 23}}, {2, {1, 22}}, {3, {1, 22}}}},
      {"Down past the end of 25 lines",
       25,
       join(down(30), {keys::kPgUp, keys::kUp, keys::kHome}),
       {{3, {4, 25}},
        {4, {5, 25}},
        {25, {0, 0}},
        {30, {0, 0}},
        {31, {9, 25}},
        {32, {8, 25}},
        {33, {1, 22}}}},
      {"Up from past the end", 25, join(down(30), {keys::kUp}), {{31, {0, 0}}}},
      {"one line: End and PgDn change nothing",
       0,
       {keys::kEnd, keys::kPgDn},
       {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}}},
      {"short text: End and PgDn show it all",
       5,
       {keys::kEnd, keys::kPgDn, keys::kPgUp},
       {{1, {1, 5}}, {2, {1, 5}}, {3, {1, 5}}}},
      {"other keys are ignored",
       100,
       {keys::kPgDn, platform::Char('x'), keys::kEnter, keys::F(1), keys::kSpace, keys::kLeft},
       {{1, {23, 44}}, {6, {23, 44}}}},
  };
  for (const auto& c : cases) {
    // A new terminal for each case starts with no snapshots, so an index into them is the number
    // of keys handled in this case.
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    WriteHostFile("WORK/TEXT.TXT", NumberedText(c.lines));
    for (Key k : c.keys) keyboard.Add(k);
    keyboard.Add(keys::kEsc);
    screen::BrowseTextFile(screen, keyboard, *fs, "TEXT.TXT", 22);
    // Must be an ASSERT, because the checks below index into the snapshots. The extra one belongs
    // to Esc.
    ASSERT_EQ(keyboard.Snapshots().size(), c.keys.size() + 1) << c.name;
    for (const auto& [after, page] : c.checks) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Shown(keyboard.Snapshots()[static_cast<std::size_t>(after)]), page)
          << c.name << ", after key " << after;
    }
    EXPECT_FALSE(HostFileExists("WORK/TEMPTEXT.$$$")) << c.name;
  }
}

TEST_F(BrowseTextFileTest, HowLinesAreShown) {
  // Digits that repeat every ten columns, so a line shifted or cut in the wrong place shows;
  // column 80 holds a 9.
  const std::string hundred = [] {
    std::string line;
    for (int i = 0; i < 100; ++i) line.push_back(static_cast<char>('0' + i % 10));
    return line;
  }();
  // Tab stops are columns 1, 9, 17 and so on. After seven characters a tab gives one blank, but
  // after eight the column is already 9 and it goes on to 17. After 78 characters the next stop is
  // 81, so two blanks fill the row and the W is lost. A CR that no LF follows is shown as a glyph
  // and does not end the line.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // the lines from row 2 on; the row after them is past the end
  } cases[] = {
      {"a 100-character line shows its first 80",
       "T\r\n" + hundred + "\r\nnext\r\n",
       {hundred.substr(0, 80), "next"}},
      {"tabs go to the next column 8k+1",
       "T\r\na\tb\r\n1234567\tX\r\n12345678\tY\r\n\t\tZ\r\n",
       {"a       b", "1234567 X", "12345678        Y", "                Z"}},
      {"a tab near column 80 does not spill",
       "T\r\n" + hundred.substr(0, 78) + "\tW\r\n",
       {hundred.substr(0, 78) + "  "}},
      {"control codes are glyphs",
       "T\r\n\x01\x04\x07\x0d\x10\x1b|\r\n",
       {"\x01\x04\x07\x0d\x10\x1b|"}},
      {"LF line ends and a last line without one", "T\nfirst\n\nthird", {"first", "", "third"}},
      {"Ctrl-Z ends the text", "T\r\nkept\r\nalso\x1alost\r\ngone\r\n", {"kept", "also"}},
  };
  for (const auto& c : cases) {
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    WriteHostFile("WORK/TEXT.TXT", c.text);
    keyboard.Add(keys::kEsc);
    screen::BrowseTextFile(screen, keyboard, *fs, "TEXT.TXT", 22);
    const platform::Screen& s = keyboard.Snapshots().at(0);
    // Lines start on row 2, so two expected lines make row 4 the first one past the text.
    const int past = static_cast<int>(2 + c.rows.size());
    for (int row = 2; row < past; ++row) {
      std::string expected = c.rows[static_cast<std::size_t>(row - 2)];
      // Rows with a line are filled with blanks to 80, while the row past the end is compared with
      // zero bytes, so an empty line and no line stay distinct.
      expected.resize(80, ' ');
      EXPECT_EQ(s.Text(row), expected) << c.name << ", row " << row;
    }
    EXPECT_EQ(s.Text(past), std::string(80, '\0'))
        << c.name << ": the text ends before row " << past;
  }
}

TEST_F(BrowseTextFileTest, TitleIsCutToItsRowAndTabsExpanded) {
  // The tab moves "Phone" to column 9, and the dashes run from 14 to 103; those beyond 80 must be
  // dropped and not wrap to row 2.
  auto shots = Browse("Name\tPhone" + std::string(90, '-') + "\r\nL001 text\r\n", {});
  const platform::Screen& s = shots.at(0);
  EXPECT_EQ(s.Text(1, 1, 14), "Name    Phone-");
  EXPECT_EQ(s.At(1, 80), (Cell{'-', 15, 4}));
  EXPECT_EQ(Shown(s), (std::pair{1, 1})) << "the title does not run into the window";
}

TEST_F(BrowseTextFileTest, ALeftoverCopyDoesNotShowItsOldLines) {
  std::string old;
  // Each old line is 8 + 72 = 80 characters and starts with O, so one showing through would fail
  // the check for blank rows in Shown.
  for (int i = 0; i < 100; ++i) old += "OLD LINE" + std::string(72, ' ');
  testing_support::WriteFile(PrivateFile("TEMPTEXT.$$$"), old);
  auto shots = Browse(NumberedText(3), {keys::kEnd, keys::kPgDn, keys::kDown});
  EXPECT_EQ(Shown(shots.at(0)), (std::pair{1, 3}));
  EXPECT_EQ(Shown(shots.at(1)), (std::pair{1, 3})) << "End counts only the new lines";
  EXPECT_EQ(Shown(shots.at(2)), (std::pair{1, 3}));
  EXPECT_EQ(Shown(shots.at(3)), (std::pair{2, 3}));
  EXPECT_FALSE(HostFileExists("WORK/TEMPTEXT.$$$"));
}

TEST_F(BrowseTextFileTest, ErrorsShowTheMessageAndTheNameThenReturn) {
  // The message repeats the name just as the caller gave it, path and case included. A file that
  // is empty or starts with Ctrl-Z has no title line to read, which gives the error for input past
  // the end.
  const struct {
    const char* name;
    const char* text;  // nullptr: no such file
    bool copyInTheWay;
    std::string message;
    int fg, bg;
  } cases[] = {
      {"NOSUCH.TXT", nullptr, false, "File not found: NOSUCH.TXT", 15, 4},
      {"c:\\work\\nosuch.txt", nullptr, false, "File not found: c:\\work\\nosuch.txt", 15, 4},
      {"EMPTY.TXT", "", false, "Input past end of file: EMPTY.TXT", 15, 4},
      {"ONLYEOF.TXT", "\x1a", false, "Input past end of file: ONLYEOF.TXT", 15, 4},
      // The copy cannot be made: a directory holds its name.
      {"TEXT.TXT", "T\r\nline\r\n", true, "Path/File access error: TEXT.TXT", 15, 1},
  };
  for (const auto& c : cases) {
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    if (c.text) WriteHostFile(std::string("WORK/") + c.name, c.text);
    if (c.copyInTheWay) std::filesystem::create_directory(PrivateFile("TEMPTEXT.$$$"));
    // No key is scripted, not even Esc: after an error the browser must return by itself, and the
    // one snapshot comes from its pause.
    screen::BrowseTextFile(screen, keyboard, *fs, c.name, 22);

    ASSERT_EQ(keyboard.Snapshots().size(), 1u) << c.name << ": only the pause, no key read";
    EXPECT_EQ(keyboard.PausedMs(), 2000) << c.name;
    EXPECT_EQ(keyboard.SnapshotBeeps()[0], 1) << c.name << ": the beep comes before the pause";
    const int length = static_cast<int>(c.message.size());
    EXPECT_EQ(screen.Text(12, 20, length), c.message) << c.name;
    EXPECT_EQ(screen.At(12, 20).fg, c.fg) << c.name;
    EXPECT_EQ(screen.At(12, 20).bg, c.bg) << c.name;
    EXPECT_EQ(screen.Row(), 13) << c.name << ": the message ends its line";
    EXPECT_EQ(screen.Text(25, 2, 13), "Thistlebrooke") << c.name << ": the screen is kept";
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    EXPECT_EQ(fs->OwnHandlers(), 0) << c.name;
    // The name exists afterwards only where the case itself put a directory there, so the browser
    // neither leaves a copy nor removes what is not its own.
    EXPECT_EQ(std::filesystem::exists(PrivateFile("TEMPTEXT.$$$")), c.copyInTheWay) << c.name;
    if (c.copyInTheWay) std::filesystem::remove(PrivateFile("TEMPTEXT.$$$"));
  }
}

}  // namespace
