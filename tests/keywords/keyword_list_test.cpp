/*
 * Drives the keyword picking list with scripted keys and checks the selection it returns, the
 * pages it draws and the keyword file. Each test stores a file, queues the whole key script and
 * calls the list, which runs until Enter picks a keyword or Esc leaves. The terminal keeps a
 * snapshot of the screen for each key waited for, and one for a pause, so snapshot i shows the
 * result of the keys before it. Snapshots pile up over a test, so tests that run the list several
 * times first note how many there are.
 */
#include "keywords/keyword_list.h"

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "platform/key.h"
#include "support/app_fixture.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::KeywordBytes;
using keyword_tests::Numbered;
using keyword_tests::Padded;
using platform::Cell;
using platform::Char;
using platform::Key;

class KeywordListTest : public testing_support::AppFixture {
 protected:
  KeywordListTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  void Store(const std::vector<std::string>& words) {
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes(words));
  }
  // Runs the picking list on the keys; the selection it leaves.
  std::string Pick(const std::vector<Key>& script, int mode = 0, std::string selection = "") {
    // The script has to end in a key that closes the list, and it is queued in full before the
    // call. Checking afterwards that nothing is pending proves that the list did not close earlier
    // than the script meant.
    for (Key k : script) terminal.Add(k);
    keywords::KeywordList(*app, selection, mode);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    EXPECT_EQ(fs->OpenCount(), 0);
    return selection;
  }
  // Counts from the start of the test, not from the latest Pick. An index past the last snapshot
  // throws, which fails the test.
  const platform::Screen& Shot(std::size_t i) const { return terminal.Snapshots().at(i); }
  // The record numbers of the first and last K-keyword on the page, 0 for none.
  static std::pair<int, int> Shown(const platform::Screen& s) {
    // Works only with the names that Numbered makes: a K in column 65 and two digits after it.
    // Rows 4 to 21 make a page of 18, so a page from K18 to K35 gives {18, 35}. Rows without a K
    // are skipped, so a short page reports its last filled row.
    int first = 0, last = 0;
    for (int row = 4; row <= 21; ++row) {
      if (s.At(row, 65).ch != 'K') continue;
      const int n = std::stoi(s.Text(row, 66, 2));
      if (!first) first = n;
      last = n;
    }
    return {first, last};
  }
  // Cells that were cleared hold character 0 and printed blanks hold a space. Both become spaces
  // here, so that an absent mark compares equal to 17 spaces however the row was emptied.
  static std::string Mark(const platform::Screen& s) {
    std::string text = s.Text(22, 63, 17);
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text;
  }
};

TEST_F(KeywordListTest, PickingPanelCellByCell) {
  for (int mode : {0, keywords::kPickWithoutLegend}) {
    Store({"CLUB", "FAMILY", "SKI"});
    // The caller's screen gets an x where the legend goes and another in column 3, both in colours
    // 15 on 1. Whether they survive tells the two modes apart.
    screen.Color(15, 1);
    screen.Cls();
    screen.Locate(1, 1);
    screen.Print("x");
    screen.Locate(5, 3);
    screen.Print("x");
    // The second mode's snapshots follow those of the first, so the index of this run's first one
    // is taken before the list starts.
    const std::size_t before = terminal.Snapshots().size();
    Pick({keys::kEsc}, mode);
    const platform::Screen& s = Shot(before);
    if (mode == 0) {
      EXPECT_EQ(s.Text(1, 1, 12), " <ESC> BACK ");
      EXPECT_EQ(s.At(1, 1), (Cell{' ', 11, 4}));
      EXPECT_EQ(s.At(5, 3), (Cell{0, 11, 1})) << "the caller's pointer column is blanked";
      EXPECT_EQ(s.At(22, 4), (Cell{0, 11, 1}));
    } else {
      EXPECT_EQ(s.At(1, 1), (Cell{'x', 15, 1})) << "mode 500 draws no legend";
      EXPECT_EQ(s.At(5, 3), (Cell{'x', 15, 1})) << "mode 500 keeps columns 3 and 4";
      EXPECT_EQ(s.At(24, 1), (Cell{0, 15, 1})) << "row 24 cleared in the caller's colours";
    }
    EXPECT_EQ(s.At(2, 61), (Cell{201, 11, 1})) << mode;
    EXPECT_EQ(s.At(23, 80), (Cell{188, 11, 1})) << mode;
    EXPECT_EQ(s.Text(3, 63, 16), " SELECT KEYWORD ") << mode;
    EXPECT_EQ(s.Text(4, 65, 14), Padded("CLUB")) << mode;
    EXPECT_EQ(s.At(4, 65).fg, 11) << mode;
    EXPECT_EQ(s.Text(6, 65, 14), Padded("SKI")) << mode;
    EXPECT_EQ(s.At(4, 63), (Cell{16, 15, 1})) << "the pointer, mode " << mode;
    EXPECT_EQ(s.Text(24, 62, 13), " 3  KEYWORDS ") << mode;
  }
}

// A page step moves 17 records, so the last row of one page is the first of the next, and it is
// cut short at either end. With 40 keywords PgDn goes from 1-18 to 18-35, then to 23-40 instead of
// 35-52, and PgUp goes back to 6-23 and 1-18. The bells are running totals: one is added whenever
// a key lands on the end it moves towards, even if the page does not move.
TEST_F(KeywordListTest, PagesOverlapByOneWithBellsAtTheEnds) {
  const std::string more = " (MORE...)       ";
  const std::string none(17, ' ');
  const struct {
    int count;
    std::vector<Key> keys;
    std::vector<std::pair<int, int>> pages;  // first page, then after each key
    std::vector<int> bells;
    std::vector<std::string> marks;
  } cases[] = {
      {10, {keys::kPgDn, keys::kPgUp}, {{1, 10}, {1, 10}, {1, 10}}, {0, 1, 2}, {none, none, none}},
      {18, {keys::kPgDn}, {{1, 18}, {1, 18}}, {0, 1}, {none, none}},
      {19, {keys::kPgDn, keys::kPgUp}, {{1, 18}, {2, 19}, {1, 18}}, {0, 1, 2}, {more, none, more}},
      {40,
       {keys::kPgDn, keys::kPgDn, keys::kPgUp, keys::kPgUp},
       {{1, 18}, {18, 35}, {23, 40}, {6, 23}, {1, 18}},
       {0, 0, 1, 1, 2},
       {more, more, none, more, more}},
      {0, {keys::kPgDn, keys::kPgUp}, {{0, 0}, {0, 0}, {0, 0}}, {0, 1, 2}, {none, none, none}},
  };
  for (const auto& c : cases) {
    Store(Numbered(c.count));
    // A terminal of its own for each case starts the snapshots and the bell count at zero, so that
    // both can be indexed by page number. The new App needs the data path copied over, or it would
    // not look in the test's directory.
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    app::App run(screen, keyboard, *fs, clock);
    run.dataPath = app->dataPath;
    for (Key k : c.keys) keyboard.Add(k);
    // Esc closes the list, and the snapshot taken while waiting for it is the page after the last
    // scripted key. That is why a case has one more page than it has keys.
    keyboard.Add(keys::kEsc);
    std::string selection;
    keywords::KeywordList(run, selection, 0);
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      const platform::Screen& s = keyboard.Snapshots().at(i);
      EXPECT_EQ(Shown(s), c.pages[i]) << c.count << " keywords, page " << i;
      EXPECT_EQ(keyboard.SnapshotBeeps()[i], c.bells[i]) << c.count << " keywords, page " << i;
      EXPECT_EQ(Mark(s), c.marks[i]) << c.count << " keywords, page " << i;
      EXPECT_EQ(s.Text(3, 63, 16), " SELECT KEYWORD ") << c.count << " keywords, page " << i;
    }
  }
}

TEST_F(KeywordListTest, JumpToTheFirstKeywordOfALetter) {
  const struct {
    Key key;
    std::vector<std::string> rows;  // rows 4 on, then blank
    std::string picked;             // by Enter on row 4
  } cases[] = {
      {Char('f'), {"fish", "FROG", "~family"}, "fish"},
      {Char('F'), {"fish", "FROG", "~family"}, "fish"},
      {Char('~'), {"~family"}, "~family"},
  };
  // Three snapshots belong to a run: the list at the Space, the box at the letter, and the page
  // after the jump at the Enter. Case does not matter for the letter, so f and F both find fish,
  // while ~family is reached only by ~ and not by its f.
  for (const auto& c : cases) {
    Store({"Apple", "fish", "FROG", "~family"});
    const std::size_t at = terminal.Snapshots().size();
    EXPECT_EQ(Pick({keys::kSpace, c.key, keys::kEnter}), Padded(c.picked)) << c.key.code;
    const platform::Screen& box = Shot(at + 1);
    EXPECT_EQ(box.Text(13, 63, 14), "Jump to -> (?)");
    EXPECT_EQ(box.At(12, 62), (Cell{201, 14, 5}));
    EXPECT_EQ(box.At(15, 79), (Cell{176, 7, 0})) << "with a shadow";
    const platform::Screen& page = Shot(at + 2);
    for (int row = 4; row <= 21; ++row) {
      const std::size_t i = static_cast<std::size_t>(row - 4);
      const std::string expected = i < c.rows.size() ? Padded(c.rows[i]) : Padded("");
      std::string shown = page.Text(row, 65, 14);
      for (char& ch : shown)
        if (ch == '\0') ch = ' ';
      EXPECT_EQ(shown, expected) << "key " << c.key.code << ", row " << row;
    }
  }
}

TEST_F(KeywordListTest, JumpThatFindsNothingTellsAndStartsAgain) {
  Store({"Apple", "fish", "FROG", "~family"});
  EXPECT_EQ(Pick({keys::kPgDn, keys::kSpace, Char('x'), keys::kEsc}), "");
  const platform::Screen& message = Shot(3);  // the pause
  EXPECT_EQ(message.Text(13, 63, 14), " No X's found!");
  // The PgDn has already rung, since four keywords fit on one page. Only the difference between
  // the two snapshots shows the bell that belongs to the message.
  EXPECT_EQ(terminal.SnapshotBeeps()[3] - terminal.SnapshotBeeps()[2], 1);
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_EQ(Shot(4).Text(4, 65, 14), Padded("Apple"));
  EXPECT_EQ(Shot(4).At(12, 62), (Cell{0, 11, 1})) << "the panel drawn again";
}

TEST_F(KeywordListTest, PickingReturnsAllFourteenCharacters) {
  Store({"CLUB", "FAMILY", "SKI", "~home"});
  EXPECT_EQ(Pick({keys::kDown, keys::kDown, keys::kEnter}), "SKI" + std::string(11, ' '));
  // The pointer walks over blank rows as well. The first of the 15 Ups wraps from row 4 to row 21,
  // and the other 14 lead up to row 7, where the fourth keyword, ~home, stands.
  EXPECT_EQ(Pick({keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp,
                  keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp, keys::kUp,
                  keys::kUp, keys::kEnter}),
            "~home" + std::string(9, ' '))
      << "Up from the top row wraps to row 21";
}

TEST_F(KeywordListTest, BlankRowStartsAgainWithTheLegend) {
  // Twelve keywords, five of them with A: the jump to B shows records 6 to 23.
  std::vector<std::string> words = {"A1", "A2", "A3", "A4", "A5"};
  for (int i = 1; i <= 7; ++i) words.push_back("B" + std::to_string(i));
  for (int mode : {0, keywords::kPickWithoutLegend}) {
    Store(words);
    screen.Color(15, 1);
    screen.Cls();
    const std::size_t at = terminal.Snapshots().size();
    // After the jump the twelfth keyword stands on row 10, so the Up that wraps to row 21 puts the
    // pointer on a blank row. Enter there picks nothing and starts the list over, which takes a
    // further Esc to leave. Jumping first makes the return to A1 visible.
    EXPECT_EQ(Pick({keys::kSpace, Char('b'), keys::kUp, keys::kEnter, keys::kEsc}, mode, "before"),
              "before")
        << "Esc leaves the selection as it was, mode " << mode;
    const platform::Screen& blankRow = Shot(at + 3);
    EXPECT_EQ(blankRow.Text(4, 65, 2), "B1") << mode;
    EXPECT_EQ(blankRow.At(21, 63).ch, 16) << mode;
    const platform::Screen& again = Shot(at + 4);
    EXPECT_EQ(again.Text(1, 1, 12), " <ESC> BACK ") << "the legend, mode " << mode;
    EXPECT_EQ(again.Text(4, 65, 2), "A1") << "the first page, mode " << mode;
    EXPECT_EQ(again.At(4, 63).ch, 16) << mode;
  }
}

// The PgDn comes first because a restart could not be told from a key that does nothing while page
// one is showing.
TEST_F(KeywordListTest, OtherKeysStartAgainAtTheFirstPage) {
  const Key others[] = {keys::kHome, keys::kEnd, keys::F(1), keys::F(4), keys::F(5),
                        keys::F(6),  keys::F(7), keys::F(8), keys::F(9)};
  for (Key key : others) {
    Store(Numbered(40));
    const std::size_t at = terminal.Snapshots().size();
    Pick({keys::kPgDn, key, keys::kEsc});
    EXPECT_EQ(Shown(Shot(at + 1)), (std::pair{18, 35})) << "scan code " << int{key.code};
    EXPECT_EQ(Shown(Shot(at + 2)), (std::pair{1, 18})) << "scan code " << int{key.code};
  }
}

TEST_F(KeywordListTest, F2AddsAndTheListShowsTheNewKeyword) {
  Store({"CLUB", "SKI"});
  Pick({keys::F(2), Char('g'), Char('o'), Char('l'), Char('f'), keys::kEnter, Char('p'),
        keys::kEsc});
  // The new keyword goes between CLUB and SKI, so the order ignores case: by plain byte values
  // golf would come after SKI.
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"CLUB", "golf", "SKI"}));
  const platform::Screen& s = terminal.Snapshots().back();
  EXPECT_EQ(s.Text(5, 65, 14), Padded("golf"));
  EXPECT_EQ(s.Text(24, 62, 13), " 3  KEYWORDS ");
  EXPECT_EQ(s.At(20, 63), (Cell{0, 11, 1})) << "the dialogue is gone";
}

TEST_F(KeywordListTest, F3AndF10DrawTheLegendAgain) {
  for (Key key : {keys::F(3), keys::F(10)}) {
    Store({"CLUB", "SKI"});
    // The first Esc leaves what the function key opened and the second leaves the list. Pick's
    // check for leftover keys fails if one Esc closes both.
    Pick({key, keys::kEsc, keys::kEsc});
    const platform::Screen& s = terminal.Snapshots().back();
    EXPECT_EQ(s.Text(1, 1, 12), " <ESC> BACK ") << int{key.code};
    EXPECT_EQ(s.At(2, 61), (Cell{201, 11, 1})) << int{key.code};
    EXPECT_EQ(s.Text(3, 63, 16), " SELECT KEYWORD ") << int{key.code};
    EXPECT_EQ(s.Text(24, 62, 13), " 2  KEYWORDS ") << int{key.code};
    EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"CLUB", "SKI"})) << int{key.code};
  }
}

}  // namespace
