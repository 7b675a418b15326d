/*
 * Drives the main screen with scripted keys and checks what it had drawn each time it waited for
 * the next one. A test writes its contact file first, since the screen lists what it finds in the
 * data directory, then runs the script and reads the snapshots by index. Snapshot 0 is the first
 * drawing and snapshot i + 1 the result of key i, but a pause adds a snapshot of its own and
 * shifts those after it. Every script must end by quitting, or the run would wait for a key that
 * never comes.
 */
#include "shell/main_screen.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "screen/key_legend.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::Key;
using testing_support::ListedNumbers;

// With a phone each.
std::vector<data::ContactRecord> Numbered(int n) {
  return testing_support::NumberedOrganizations(n, "555-0000");
}

class MainScreenTest : public testing_support::AppFixture {
 protected:
  MainScreenTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  void Store(int n) {
    WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(Numbered(n)));
  }
  // Runs the main screen on the keys, then quits; the screens as each key was read.
  std::vector<platform::Screen> Run(std::vector<Key> script) {
    for (Key k : script) terminal.Add(k);
    // Esc opens the quit question and Enter accepts its default, yes. Keys a test added to the
    // terminal before calling Run are read ahead of these.
    terminal.Add({keys::kEsc, keys::kEnter});
    shell::RunMainScreen(*app);
    return terminal.Snapshots();
  }
};

TEST_F(MainScreenTest, FullDrawingCellByCell) {
  Store(12);
  auto shots = Run({});
  const platform::Screen& s = shots.front();
  EXPECT_EQ(s.Text(1, 1, 12), " <ESC> QUIT ");
  EXPECT_EQ(s.At(1, 13), (Cell{4, 15, 4}));
  EXPECT_EQ(s.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(s.At(2, 60), (Cell{187, 15, 1}));
  EXPECT_EQ(s.At(23, 1), (Cell{200, 15, 1}));
  EXPECT_EQ(s.At(23, 60), (Cell{188, 15, 1}));
  EXPECT_EQ(s.At(2, 61), (Cell{218, 7, 1}));
  EXPECT_EQ(s.At(23, 80), (Cell{217, 7, 1}));
  EXPECT_EQ(s.Text(3, 65, 12), "\x04 KEYWORDS \x04");
  EXPECT_EQ(s.At(3, 3), (Cell{16, 15, 1})) << "the pointer on the first row";
  EXPECT_EQ(s.At(3, 5), (Cell{'R', 14, 1}));
  const std::string status = " 12  RECORDS \x04 <F9> DIRECTORY ->  C:\\DATA\\";
  EXPECT_EQ(s.Text(24, 4, static_cast<int>(status.size())), status);
  EXPECT_EQ(s.At(24, 4), (Cell{' ', 15, 1}));
  EXPECT_EQ(s.At(24, 62), (Cell{0, 15, 1})) << "the status line blanked the keyword count";
  const std::string banner = screen::BannerLine();
  EXPECT_EQ(s.Text(25, screen::CentredColumn(static_cast<int>(banner.size())),
                   static_cast<int>(banner.size())),
            banner);
  EXPECT_EQ(s.At(25, 1), (Cell{219, 4, 4}));
  EXPECT_EQ(ListedNumbers(s), (std::pair{1, 12}));
}

// A page holds 20 records. A move that would pass either end stops at the last or first full page
// and rings the bell: with 45 records, PgDn from 21 shows 26 to 45, and PgUp from 6 shows 1 to 20.
// End and Home ring no bell, even when the page stays as it is.
TEST_F(MainScreenTest, Paging) {
  using Keys = std::vector<Key>;
  const struct {
    int records;
    Keys keys;
    std::vector<std::pair<int, int>> pages;  // after each key
    std::vector<int> beeps;                  // total bells after each key
  } cases[] = {
      {45,
       {keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kPgUp, keys::kPgUp},
       {{21, 40}, {26, 45}, {26, 45}, {6, 25}, {1, 20}},
       {0, 1, 2, 2, 3}},
      {45, {keys::kEnd, keys::kHome, keys::kPgUp}, {{26, 45}, {1, 20}, {1, 20}}, {0, 0, 1}},
      {5, {keys::kPgDn, keys::kEnd, keys::kHome}, {{1, 5}, {1, 5}, {1, 5}}, {1, 1, 1}},
      {0, {keys::kPgDn, keys::kEnd}, {{0, 0}, {0, 0}}, {1, 1}},
  };
  for (const auto& c : cases) {
    Store(c.records);
    // A new terminal and App for each case start the snapshots and the running bell total from
    // zero.
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    app::App run(screen, keyboard, *fs, clock);
    run.dataPath = app->dataPath;
    for (Key k : c.keys) keyboard.Add(k);
    keyboard.Add({keys::kEsc, keys::kEnter});
    shell::RunMainScreen(run);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(ListedNumbers(keyboard.Snapshots()[i + 1]), c.pages[i])
          << c.records << " records, after key " << i + 1;
      EXPECT_EQ(keyboard.SnapshotBeeps()[i + 1], c.beeps[i])
          << c.records << " records, bells after key " << i + 1;
    }
  }
}

// The names made by Numbered start with R, so the jump lands on record 1. The lower-case key shows
// that the letter's case does not matter.
TEST_F(MainScreenTest, JumpFoundStartsThePageThere) {
  Store(45);
  auto shots = Run({keys::kSpace, platform::Char('r'), keys::kPgDn});
  EXPECT_EQ(shots[1].Text(13, 27, 21), "Jump to letter -> (?)");
  EXPECT_EQ(shots[1].At(12, 25), (Cell{201, 14, 5}));
  EXPECT_EQ(ListedNumbers(shots[2]), (std::pair{1, 20}));
}

// A jump puts the found record in the first row even when less than a page follows it. PgDn from
// there goes back to the last full page, 26 to 45, and rings the bell.
TEST_F(MainScreenTest, JumpNearTheEndAndPagingOn) {
  auto records = Numbered(45);
  records[43] = testing_support::Organization('2', "S44");  // the only S, record 44
  WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  auto shots = Run({keys::kSpace, platform::Char('s'), keys::kPgDn});
  EXPECT_EQ(shots[2].Text(3, 5, 3), "S44");
  // The row of S44 is not counted by ListedNumbers, so the range starts at 45 although record 44
  // is listed above it.
  EXPECT_EQ(ListedNumbers(shots[2]), (std::pair{45, 45})) << "records 44 and 45 only";
  EXPECT_EQ(shots[2].At(5, 5).ch, 0);
  EXPECT_EQ(ListedNumbers(shots[3]), (std::pair{26, 45}));
  EXPECT_EQ(terminal.SnapshotBeeps()[3], 1);
}

TEST_F(MainScreenTest, JumpNotFoundTellsAndKeepsThePage) {
  Store(45);
  auto shots = Run({keys::kPgDn, keys::kSpace, platform::Char('q')});
  // The pause after the message is a snapshot of its own.
  const platform::Screen& message = shots[3];
  EXPECT_EQ(message.Text(13, 27, 26), " No records start with Q !");
  EXPECT_EQ(terminal.SnapshotBeeps()[3], 1);
  // The message stays for two seconds without waiting for a key, so no key of the script is used
  // up by it.
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_EQ(ListedNumbers(shots[4]), (std::pair{21, 40})) << "the same page again";
  // This cell held the corner of the jump box; finding it blank shows that the box was wiped.
  EXPECT_EQ(shots[4].At(12, 25), (Cell{' ', 14, 1})) << "fully drawn again";
}

TEST_F(MainScreenTest, QuitQuestion) {
  Store(45);
  // These keys go in before Run adds its own Esc and Enter. Snapshots 2 and 4 therefore show the
  // question, and 3 and 5 the list after each refusal.
  terminal.Add({keys::kPgDn, keys::kEsc, platform::Char('n'), keys::kEsc, platform::Char('N')});
  auto shots = Run({});
  EXPECT_EQ(shots[2].Text(13, 32, 17), "Really Quit (Y/n)");
  EXPECT_EQ(shots[2].At(12, 30), (Cell{201, 14, 5}));
  EXPECT_EQ(shots[2].At(15, 51), (Cell{176, 7, 0}));
  EXPECT_EQ(ListedNumbers(shots[3]), (std::pair{1, 20})) << "n starts again from the first page";
  EXPECT_EQ(ListedNumbers(shots[5]), (std::pair{1, 20}));
  EXPECT_EQ(terminal.Pending(), 0u) << "Esc then Enter ended it";
  EXPECT_EQ(fs->OpenCount(), 0) << "no file stays open behind the main screen";
}

TEST_F(MainScreenTest, UnusedFunctionKeysRedrawFromTheFirstPage) {
  Store(45);
  // The PgDn before each function key leaves the first page; without it, a key that did nothing
  // would pass too.
  auto shots = Run({keys::kPgDn, keys::F(3), keys::kPgDn, keys::F(6), keys::kPgDn, keys::F(10)});
  for (int i : {2, 4, 6})
    EXPECT_EQ(ListedNumbers(shots[static_cast<std::size_t>(i)]), (std::pair{1, 20})) << i;
}

TEST_F(MainScreenTest, ChangeOfDirectoryListsTheNewOneFromTheFirstPage) {
  Store(45);
  WriteHostFile("OTHER/CONTACTS.DAT", testing_support::RecordBytes(Numbered(3)));
  terminal.Add({keys::kPgDn, keys::F(9)});
  // The y accepts the change and the path is typed in lower case without a closing backslash;
  // dataPath must come out as "C:\OTHER\". The n that follows declines a further change.
  terminal.Type("yc:\\other\r");
  terminal.Type("n");
  auto shots = Run({});
  EXPECT_EQ(app->dataPath, "C:\\OTHER\\");
  // The last snapshot is the quit question, so the one before it is the main screen listing the
  // new directory.
  const platform::Screen& last = shots[shots.size() - 2];
  EXPECT_EQ(ListedNumbers(last), (std::pair{1, 3}));
  EXPECT_NE(last.Text(24, 4, 60).find("C:\\OTHER\\"), std::string::npos);
  // Only CONTACTS.DAT was written there, so the keyword file was created by the program.
  EXPECT_TRUE(HostFileExists("OTHER/KEYWORDS.DAT"));
}

}  // namespace

namespace {

TEST_F(MainScreenTest, KeywordsKeyLeftWithEscSearchesNothing) {
  Store(3);
  WriteHostFile("DATA/KEYWORDS.DAT", "FRIENDS       ");
  auto shots = Run({keys::F(8), keys::kEsc});
  EXPECT_EQ(shots[1].Text(3, 63, 16), " SELECT KEYWORD ");
  EXPECT_EQ(shots[2].Text(1, 1, 12), " <ESC> QUIT ") << "straight back to the main screen";
  // No work file may be left behind when no keyword was picked.
  EXPECT_FALSE(HostFileExists("WORK/TEMPCONT.$$$"));
}

TEST_F(MainScreenTest, KeywordsKeyWithAPickSearchesForIt) {
  auto records = Numbered(3);
  // The keyword goes into the second slot of the second record, so the search has to look beyond
  // keyword1, and R02 must be first in the result list.
  data::SetField(records[1].keyword2, "FRIENDS");
  WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  WriteHostFile("DATA/KEYWORDS.DAT", "FRIENDS       ");
  // The Esc here leaves the result list; the one Run adds then opens the quit question from the
  // main screen.
  auto shots = Run({keys::F(8), keys::kEnter, keys::kEsc});
  EXPECT_EQ(shots[2].Text(1, 1, 12), " <ESC> BACK ") << "the search's result list";
  EXPECT_EQ(shots[2].Text(3, 5, 3), "R02");
  EXPECT_EQ(shots[3].Text(1, 1, 12), " <ESC> QUIT ");
}

}  // namespace
