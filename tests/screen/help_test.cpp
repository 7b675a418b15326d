/*
 * Runs the help page on scripted keys and checks the screens recorded on the way. The terminal
 * keeps a snapshot for each key read and for the pause after a message, so a test follows the
 * program by index: the help page first, then the browser or the message, then the help page
 * again. Each script must therefore hold enough keys to leave every screen it opens. The texts
 * shown come from small files the tests write on the host.
 */
#include "shell/help.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::Key;

// The blanks at both ends belong to the title and are compared too.
constexpr char kHelpTitle[] = " Brindlow 1.3 - General Help ";

class HelpTest : public testing_support::AppFixture {
 protected:
  // Snapshots must be on before a test runs the page, since the live screen afterwards no longer
  // tells what each key found.
  HelpTest() { terminal.KeepSnapshots(true); }
  // Small texts of our own in the current directory C:\WORK, told apart by their titles.
  void WriteTexts() const {
    WriteHostFile("WORK/BRINDLOW.MAN", "Test Manual Title\r\nmanual line 1\r\n");
    WriteHostFile("WORK/ABOUT_BW.TXT", "Test About Title\r\nabout line 1\r\n");
  }
  static bool IsHelpPage(const platform::Screen& s) {
    // The title sits on the top frame row. sizeof counts the closing zero byte, hence the - 1: 29
    // characters, columns 27 to 55.
    return s.Text(2, 27, static_cast<int>(sizeof kHelpTitle - 1)) == kHelpTitle;
  }
};

TEST_F(HelpTest, HelpPage) {
  terminal.Add(keys::kEsc);
  shell::ShowHelp(*app);
  // The page as it stood when the Esc was read.
  const platform::Screen& s = terminal.Snapshots().at(0);
  EXPECT_EQ(s.At(2, 2), (Cell{201, 15, 1}));
  EXPECT_EQ(s.At(2, 79), (Cell{187, 15, 1}));
  EXPECT_EQ(s.At(24, 2), (Cell{200, 15, 1}));
  EXPECT_EQ(s.At(24, 79), (Cell{188, 15, 1}));
  EXPECT_EQ(s.At(1, 1), (Cell{0, 15, 1})) << "the screen is cleared to 15 on 1";
  EXPECT_EQ(s.At(25, 80), (Cell{0, 15, 1}));
  EXPECT_TRUE(IsHelpPage(s));
  const struct {
    int row;
    std::string text;
  } rows[] = {
      {4, "- Select items on screen by pointing with this cursor  \x10"},
      {5, "- Use the Up and Down arrow keys to move cursor up and down."},
      {6, "- Use the Page Up and Page Down keys to switch to the next or"},
      {7, "  previous screenful of data."},
      {8, "- Use the End and Home keys to jump to end or beginning of data file."},
      {9, "- Press the ENTER key to select the item or execute the "},
      {10, "  function that the cursor is currently pointing to."},
      {11, "- The ESCAPE key generally takes you back to the previous screen."},
      {12, ""},
      {13, "Use the F keys indicated at the top of the screen to perform"},
      {14, "other functions."},
      {15, ""},
      {16, "- Additional main screen functions:"},
      {17, ""},
      {18, "Press F5 at the main screen to re-sort your records."},
      {19, ""},
      {20, "Press F7 at the main screen for the Disk Utility sub-menu."},
      {21, ""},
      {22, "Press F9 at the main screen to change the data directory path."},
      {23, ""},
  };
  for (const auto& r : rows) {
    std::string inside = r.text;
    // Cells without text hold code 0, not a blank, so the expected text is padded with zeros to 74
    // cells, columns 5 to 78. Stray characters behind a line fail the test, and so does a lost
    // blank at the end of row 9.
    inside.resize(74, '\0');
    EXPECT_EQ(s.Text(r.row, 5, 74), inside) << "row " << r.row;
    EXPECT_EQ(s.At(r.row, 5).fg, 15) << "row " << r.row;
  }
  // The prompt lies on the bottom frame row in pieces that join without a gap, because only the
  // key letters M and A have colour 11. For example, the eight characters from column 15 end at
  // 22, and the A follows at 23.
  const struct {
    int col;
    std::string text;
    int fg;
  } pieces[] = {{12, " (", 15},
                {14, "M", 11},
                {15, ")anual (", 15},
                {23, "A", 11},
                {24, ")bout - press any other key to continue ", 15}};
  for (const auto& p : pieces) {
    EXPECT_EQ(s.Text(24, p.col, static_cast<int>(p.text.size())), p.text) << p.text;
    for (int i = 0; i < static_cast<int>(p.text.size()); ++i)
      EXPECT_EQ(s.At(24, p.col + i),
                (Cell{static_cast<std::uint8_t>(p.text[i]), static_cast<std::uint8_t>(p.fg), 1}))
          << p.text << " at column " << p.col + i;
  }
  // The last piece starts at 24 and is 40 long, so it ends at column 63 and 64 is the first frame
  // cell after it.
  EXPECT_EQ(s.At(24, 64).ch, 205) << "the frame goes on behind the line";
}

TEST_F(HelpTest, KeysOnTheHelpPage) {
  WriteTexts();
  const struct {
    Key key;
    const char* opens;  // the title in the browser, nullptr: back to the main screen at once
  } cases[] = {
      {platform::Char('M'), "Test Manual Title"},
      {platform::Char('m'), "Test Manual Title"},
      {platform::Char('A'), "Test About Title"},
      {platform::Char('a'), "Test About Title"},
      {keys::kEsc, nullptr},
      {keys::kEnter, nullptr},
      {platform::Char('x'), nullptr},
      {keys::kSpace, nullptr},
      {keys::kRight, nullptr},  // scan code 77, the code of "M"
      {keys::F(7), nullptr},    // scan code 65, the code of "A"
  };
  for (const auto& c : cases) {
    // A terminal of its own for each case starts with no keys and no snapshots, so the counts
    // below are absolute. The screen and the file system are shared by all cases.
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    app::App run(screen, keyboard, *fs, clock);
    keyboard.Add(c.key);
    // Esc leaves the browser; the second Esc leaves the help page shown again.
    if (c.opens) keyboard.Add({keys::kEsc, keys::kEsc});
    shell::ShowHelp(run);
    const auto& shots = keyboard.Snapshots();
    const std::string name = c.opens ? c.opens : std::to_string(c.key.code);
    // No key left over shows that the page took every key as scripted; a key read twice or skipped
    // would change the count.
    EXPECT_EQ(keyboard.Pending(), 0u) << name;
    if (!c.opens) {
      EXPECT_EQ(shots.size(), 1u) << name << ": returns at once";
      continue;
    }
    ASSERT_EQ(shots.size(), 3u) << name;
    // Snapshot 0 is the help page and 1 the browser, whose first row starts with the title line of
    // the text file.
    EXPECT_EQ(shots[1].Text(1, 1, static_cast<int>(std::string(c.opens).size())), c.opens) << name;
    EXPECT_TRUE(IsHelpPage(shots[2])) << name << ": the help page again after the browser";
    // The browser must leave no temporary file behind in the current directory.
    EXPECT_FALSE(HostFileExists("WORK/TEMPTEXT.$$$")) << name;
  }
}

TEST_F(HelpTest, ManualMissingFromTheCurrentDirectory) {
  // In the data directory it is not looked for.
  UseDataDirectory("DATA");
  WriteHostFile("DATA/BRINDLOW.MAN", "Test Manual Title\r\nmanual line 1\r\n");
  // One Esc is enough here: no browser opens, so it goes to the help page shown again.
  terminal.Add({platform::Char('m'), keys::kEsc});
  shell::ShowHelp(*app);
  const auto& shots = terminal.Snapshots();
  ASSERT_EQ(shots.size(), 3u) << "the help page, the pause after the message, the help page";
  const std::string message = "File not found: BRINDLOW.MAN";
  EXPECT_EQ(shots[1].Text(12, 20, static_cast<int>(message.size())), message);
  // The beep has already sounded when the pause begins.
  EXPECT_EQ(terminal.SnapshotBeeps()[1], 1);
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_TRUE(IsHelpPage(shots[2]));
  // Row 12 of the help page is empty, so any rest of the message would show here.
  EXPECT_EQ(shots[2].Text(12, 20, 4), std::string(4, '\0')) << "drawn afresh";
}

TEST_F(HelpTest, AnInstalledCopyFallsBackOnItsOwnTexts) {
  // share/brindlow of an installation, somewhere on drive C:.
  WriteHostFile("usr/share/brindlow/BRINDLOW.MAN", "Installed Manual Title\r\nline\r\n");
  WriteHostFile("usr/share/brindlow/ABOUT_BW.TXT", "Installed About Title\r\nline\r\n");
  app->installedTexts = HostFile("usr/share/brindlow").string();
  const struct {
    bool inCurrentDirectory;
    char key;
    const char* title;
  } cases[] = {
      {false, 'm', "Installed Manual Title"},
      {false, 'a', "Installed About Title"},
      {true, 'm', "Test Manual Title"},
      {true, 'A', "Test About Title"},
  };
  // The order matters: the texts written by the third case stay on the disk, so the cases that
  // need the installed copy must run first. Once both places have a text, the one in the current
  // directory wins.
  for (const auto& c : cases) {
    if (c.inCurrentDirectory) WriteTexts();
    terminal.Add({platform::Char(c.key), keys::kEsc, keys::kEsc});
    // The terminal is shared by the cases and its snapshots add up. At this index comes the case's
    // help page, and one further on the browser.
    const std::size_t before = terminal.Snapshots().size();
    shell::ShowHelp(*app);
    const platform::Screen& browser = terminal.Snapshots().at(before + 1);
    EXPECT_EQ(browser.Text(1, 1, static_cast<int>(std::string(c.title).size())), c.title)
        << c.key << (c.inCurrentDirectory ? " with texts in the current directory" : "");
  }
}

}  // namespace
