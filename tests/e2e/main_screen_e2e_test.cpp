// Journeys through the main screen of the real program in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Drives the contact list of a running program by sending keys to a tmux session and reading back
// rows, colours and the text cursor. Before a test body starts, 45 generated contacts are written
// to a data directory, and the same records stay in memory so that the name expected on a row can
// be computed. One test pages, jumps, changes directory and quits; the other covers keypad keys,
// Alt and line input. Each step waits for the screen to show the result of the last key before the
// next key goes out, because a key sent too early could meet the wrong prompt.
class MainScreenE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so without tmux no file is written and the test body
    // does not run.
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    records_ = testing_support::GenerateContacts(45);
    testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                               testing_support::RecordBytes(records_));
  }
  // Record numbers count from 1, as the list does, so record 1 is records_[0]; 0 would index out
  // of range. Categories 1 and 3 are listed by last name, others by organization.
  std::string NameOf(int recordNo) const {
    const auto& r = records_[static_cast<std::size_t>(recordNo - 1)];
    const bool individual = r.category[0] == '1' || r.category[0] == '3';
    return data::Trim(individual ? data::FieldText(r.lastName) : data::FieldText(r.organization));
  }
  // The sessions are locals of the test bodies, so they are destroyed before these directories.
  TempDir data_;
  TempDir other_;
  TempDir work_;
  std::vector<data::ContactRecord> records_;
};

TEST_F(MainScreenE2e, PagingJumpDirectoryChangeAndQuit) {
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(" 45  RECORDS")) << session.Text();
  session.WaitSettled();

  // The PC colours and line-drawing frames.
  EXPECT_EQ(Row(session, 2).rfind("╔", 0), 0u) << Row(session, 2);
  EXPECT_NE(Row(session, 2).find("┌"), std::string::npos);
  EXPECT_EQ(session.ColorAt(1, 2), (CellColor{kWhite, kRed}));
  EXPECT_EQ(session.ColorAt(10, 30).bg, kBlue);
  EXPECT_EQ(session.ColorAt(25, 1).bg, kRed);
  const char first = records_[0].category[0];
  // The colour depends on the other half of the category: 1 and 2 are yellow, 3 and 4 light cyan.
  EXPECT_EQ(session.ColorAt(3, 5).fg, first == '1' || first == '2' ? kYellow : kLightCyan);
  EXPECT_NE(Row(session, 3).find(NameOf(1)), std::string::npos) << session.Text();

  session.SendKeys({"NPage"});
  ASSERT_TRUE(session.WaitUntil([&] {
    return Row(session, 3).find(NameOf(21)) != std::string::npos;
  })) << session.Text();
  // The list has 20 rows, 3 to 22. The first Page Down goes from record 1 to 21; a second full
  // page would start at 41, but the last page stays full, so it starts at 45 - 20 + 1 = 26 and
  // ends with 45 on row 22.
  session.SendKeys({"NPage"});
  ASSERT_TRUE(session.WaitUntil([&] {
    return Row(session, 3).find(NameOf(26)) != std::string::npos;
  })) << session.Text();
  EXPECT_NE(Row(session, 22).find(NameOf(45)), std::string::npos);

  // A jump to the initial of record 30's name finds the first record with that initial.
  const char initial = NameOf(30)[0];
  // The search ends at record 30 at the latest, since that record has the initial itself.
  int firstWithInitial = 1;
  while (NameOf(firstWithInitial)[0] != initial) ++firstWithInitial;
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("Jump to letter -> (?)")) << session.Text();
  // Sends the small letter, M as m for example, so the jump has to ignore case. The sum holds for
  // initials from A to Z.
  session.Type(std::string(1, static_cast<char>(initial - 'A' + 'a')));
  ASSERT_TRUE(session.WaitUntil([&] {
    return Row(session, 3).find(NameOf(firstWithInitial)) != std::string::npos;
  })) << session.Text();

  // F9 to another directory, which gets its own empty files, and back.
  session.SendKeys({"F9"});
  ASSERT_TRUE(session.WaitFor("change this? (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor("type in new path ->")) << session.Text();
  session.Type(other_.Path().string());
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitUntil([&] { return Row(session, 1).find("*.DAT") != std::string::npos; }))
      << session.Text();
  // The path question is asked again after a change; n accepts the directory now shown.
  session.Type("n");
  // The leading blank keeps a count such as 20 from matching, and the old 45 cannot match either,
  // so this text shows that the new directory has been read.
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  EXPECT_TRUE(fs::exists(other_.Path() / "CONTACTS.DAT"));
  EXPECT_TRUE(fs::exists(other_.Path() / "KEYWORDS.DAT"));
  session.SendKeys({"F9"});
  ASSERT_TRUE(session.WaitFor("change this? (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor("type in new path ->")) << session.Text();
  session.Type(data_.Path().string());
  session.SendKeys({"Enter"});
  session.WaitSettled();
  session.Type("n");
  ASSERT_TRUE(session.WaitFor(" 45  RECORDS")) << session.Text();

  // Quit: n keeps the program, y ends it.
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("Really Quit (Y/n)")) << session.Text();
  session.Type("n");
  ASSERT_TRUE(session.WaitUntil([&] {
    return session.Text().find("Really Quit") == std::string::npos;
  })) << session.Text();
  EXPECT_NE(Row(session, 3).find(NameOf(1)), std::string::npos);
  Quit(session);
}

// Keys a real terminal sends in ways of its own: the keypad in application mode, and Alt with
// a letter, which arrives as Esc and the letter.
TEST_F(MainScreenE2e, KeypadAltAndTheTextCursor) {
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(" 45  RECORDS")) << session.Text();
  session.WaitSettled();
  EXPECT_FALSE(session.CursorShown());

  session.SendKeys({"M-a"});
  // The absence of a prompt cannot be waited for, so the screen has to settle before the check
  // means anything.
  session.WaitSettled();
  EXPECT_EQ(session.Text().find("Really Quit"), std::string::npos) << "Alt-A is no Esc";

  session.SendKeys({"KPEnter"});
  ASSERT_TRUE(session.WaitFor("<F10> DELETE")) << "keypad Enter opens the record";
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 45  RECORDS")) << session.Text();

  session.SendKeys({"F9"});
  ASSERT_TRUE(session.WaitFor("change this? (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor("type in new path ->")) << session.Text();
  // These keypad keys have to arrive as the characters 1, 2 and / in the typed line.
  session.SendKeys({"KP1", "KP2", "KP/"});
  session.Type("ab");
  session.SendKeys({"Left"});
  ASSERT_TRUE(session.WaitUntil([&] {
    // The prompt and its blank take 20 columns, so 12/ab fills columns 21 to 25. Left moves the
    // cursor from 26 back onto the b at 25.
    return session.Cursor() == std::pair{3, 25};
  })) << session.Cursor().first
      << "," << session.Cursor().second;
  EXPECT_TRUE(RowHas(session, 3, "type in new path -> 12/ab")) << session.Text();
  EXPECT_TRUE(session.CursorShown()) << "the cursor shows while a line is typed";
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("is not a good path name.")) << session.Text();
  session.SendKeys({"Enter"});
  // The empty answer takes the current directory: a cleared screen asks again.
  ASSERT_TRUE(session.WaitUntil([&] { return !RowHas(session, 3, "type in new path"); }))
      << session.Text();
  session.Type("n");
  // The session runs in work_, which has no contacts, so a count of 0 shows that the empty answer
  // left data_ for the current directory.
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  EXPECT_FALSE(session.CursorShown());
}

}  // namespace
}  // namespace e2e
