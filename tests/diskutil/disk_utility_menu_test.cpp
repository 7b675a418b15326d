/*
 * Plays scripted key sequences through the disk utility menu and checks the screens it drew, its
 * beeps and pauses, and the merge files left on drive A:. The fixture lays out two contacts and
 * three keywords, and Run queues a whole script before it enters the menu, so a script has to end
 * with the 4 that leaves it. Snapshots kept by the terminal show screens that are gone once the
 * menu returns. App, files and beep count live through a test, so a second Run builds on what the
 * first one left.
 */
#include "diskutil/disk_utility_menu.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keywords/keyword_files.h"
#include "platform/host.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::Holder;
using keyword_tests::KeywordBytes;
using platform::Cell;
using platform::Char;
using platform::Key;

// Drive A: is the host directory FLOPPY below the test's drive C:.
class DiskUtilityMenuTest : public testing_support::AppFixture {
 protected:
  // The keyword order matters: scripts pick by counting down keys from the top, so none is chess,
  // one is golf and two is ~home.
  DiskUtilityMenuTest() {
    MapFloppy();
    UseDataDirectory("DATA");
    WriteHostFile("DATA/CONTACTS.DAT",
                  testing_support::RecordBytes({Holder("Baker", "golf"), Holder("Cole", "chess")}));
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"chess", "golf", "~home"}));
    terminal.KeepSnapshots(true);
  }
  // Nothing pending means the menu read the whole script and did not leave early; an open count of
  // 0 means each path through the menu closed its files.
  void Run(const std::vector<Key>& script) {
    for (Key k : script) terminal.Add(k);
    diskutil::DiskUtilityMenu(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  bool FloppyEmpty() const { return std::filesystem::is_empty(HostFile("FLOPPY")); }
  // Cells that were never written hold character 0, which would not equal the blanks of the
  // expected texts.
  static std::string Text(const platform::Screen& shot, int row, int col, int count) {
    std::string text = shot.Text(row, col, count);
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text;
  }
};

TEST_F(DiskUtilityMenuTest, OnlyFourLeavesAndEveryOtherKeyDrawsTheMenuAgain) {
  Run({keys::kEsc, keys::kEnter, Char('5'), Char('x'), keys::F(1), keys::kDown, Char('4')});
  // Seven keys give seven snapshots, one per key read, so each of the six ignored keys was
  // followed by a full redraw.
  ASSERT_EQ(terminal.Snapshots().size(), 7u);
  for (const auto& shot : terminal.Snapshots()) {
    EXPECT_EQ(Text(shot, 8, 13, 34), " Brindlow v.1.3 DISK UTILITY MENU ");
    EXPECT_EQ(Text(shot, 10, 5, 39), "1) BACKUP * ALL * FILES TO FLOPPY DRIVE");
    EXPECT_EQ(Text(shot, 11, 5, 50), "2) CREATE PUBLIC MERGE FILES (No Personal Entries)");
    EXPECT_EQ(Text(shot, 12, 5, 45), "3) MERGE CURRENT FILES WITH FLOPPY DISK FILES");
    EXPECT_EQ(Text(shot, 13, 5, 17), "4) QUIT UTILITIES");
    EXPECT_EQ(Text(shot, 15, 19, 21), " PRESS 1, 2, 3, OR 4 ");
  }
  // A Cell is character, foreground, background: 15 on 1 is bright white on blue.
  EXPECT_EQ(screen.At(8, 13), (Cell{' ', 15, 1}));
  EXPECT_EQ(screen.At(8, 2).ch, 201) << "double frame";
  EXPECT_EQ(screen.At(20, 30), (Cell{0, 15, 15})) << "the left part is white";
  EXPECT_EQ(screen.At(22, 70), (Cell{0, 7, 1})) << "the keyword panel";
  EXPECT_EQ(RowText(3, 65, 12), "\x04 KEYWORDS \x04");
  EXPECT_EQ(RowText(4, 64, 5), "chess");
  EXPECT_EQ(screen.At(2, 61).ch, 218) << "single frame";
  EXPECT_TRUE(FloppyEmpty());
}

TEST_F(DiskUtilityMenuTest, APersonalKeywordIsRefusedAndNothingIsWritten) {
  // Item 2, an ignored key, y, the third keyword (~home), then quit.
  Run({Char('2'), Char('x'), Char('y'), keys::kDown, keys::kDown, keys::kEnter, Char('4')});
  const platform::Screen* note = nullptr;
  // The last match is kept. The note has to come from a snapshot because the menu has drawn over
  // it by the time 4 is read.
  for (const auto& shot : terminal.Snapshots())
    if (Text(shot, 22, 63, 13) == "Please select") note = &shot;
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(Text(*note, 23, 63, 16), "a PUBLIC keyword");
  EXPECT_EQ(note->At(22, 63), (Cell{'P', 14, 5}));
  EXPECT_EQ(Text(*note, 17, 15, 24), "select by keyword? (y/n)");
  EXPECT_EQ(note->At(17, 15), (Cell{'s', 1, 15}));
  EXPECT_EQ(terminal.Beeps(), 1);
  // The note goes away by a timed pause, not by a key: the script has Enter followed directly by
  // the 4.
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_TRUE(FloppyEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(HostFile("WORK")));
  EXPECT_FALSE(HostFileExists("DATA/TEMPMERG.$$$"));
}

TEST_F(DiskUtilityMenuTest, EscInTheListTakesTheKeywordPickedBeforeInTheSameVisit) {
  // Each run of the merge files beeps once.
  Run({Char('2'), Char('y'), keys::kEsc,                            // nothing picked yet
       Char('2'), Char('Y'), keys::kDown, keys::kEnter, Char('a'),  // golf
       Char('2'), Char('y'), keys::kEsc, Char('a'),                 // golf again
       Char('4')});
  // Three visits to item 2 but two beeps: the first Esc had no keyword to fall back on, so it
  // wrote nothing and asked for no drive.
  EXPECT_EQ(terminal.Beeps(), 2);
  EXPECT_EQ(ReadHostFile("FLOPPY/CONTACTS.MER"),
            testing_support::RecordBytes({Holder("Baker", "golf")}));
  EXPECT_EQ(ReadHostFile("FLOPPY/KEYWORDS.MER"), KeywordBytes({"golf"}));

  // A new visit starts without a keyword.
  Run({Char('2'), Char('y'), keys::kEsc, Char('4')});
  // The count runs on across Run calls, so still 2 means this visit wrote nothing.
  EXPECT_EQ(terminal.Beeps(), 2);
}

TEST_F(DiskUtilityMenuTest, WithoutAKeywordEveryPublicRecordIsWritten) {
  Run({Char('2'), Char('n'), Char('a'), Char('4')});
  // Both contacts are public and carry no personal keyword, so they pass through byte for byte; of
  // the keywords only ~home drops out.
  EXPECT_EQ(ReadHostFile("FLOPPY/CONTACTS.MER"), ReadHostFile("DATA/CONTACTS.DAT"));
  EXPECT_EQ(ReadHostFile("FLOPPY/KEYWORDS.MER"), KeywordBytes({"chess", "golf"}));
  EXPECT_FALSE(HostFileExists("DATA/TEMPMERG.$$$"));
}

}  // namespace
