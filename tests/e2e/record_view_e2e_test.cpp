// The record view, its delete and the re-sort in the real program in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::Organization;
using testing_support::Person;

// Follows three contacts through the record view, a sort and a delete, and ends by comparing the
// contact file byte for byte with the records that should remain. The records start in reverse
// order, so that wrapping from first to last and the sort both have a visible effect. Each stage
// depends on the one before: the delete finds its record by the row the sort gave it. Returning to
// the list is recognised by its record count, which stays at 3 until the delete is confirmed.
TEST(RecordViewE2e, ViewPageResortAndDelete) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data, work;
  data::ContactRecord zeta = Person('1', "Zeta", "Zoe", "555-0003");
  // The extension is set separately so that the phone row has one to show; the final comparison
  // also checks that it survives the sort and the delete.
  data::SetField(zeta.extension, "25");
  const auto mid = Organization('4', "Mid Town Library", "555-0002");
  const auto able = Person('3', "Able", "Al", "555-0001");
  // Categories 3 and 4 are personal and 1 is public, so the first record and the other two show
  // different notes in the view.
  testing_support::WriteFile(data.Path() / "CONTACTS.DAT",
                             testing_support::RecordBytes({zeta, mid, able}));

  TmuxSession session(ProgramOn(data.Path()), work.Path());
  ASSERT_TRUE(session.WaitFor(" 3  RECORDS")) << session.Text();
  session.WaitSettled();

  // Enter on the first row: the full record, its phone row in white.
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("this is a PUBLIC record")) << session.Text();
  EXPECT_NE(Row(session, 1).find("<F10> DELETE"), std::string::npos) << session.Text();
  EXPECT_NE(Row(session, 3).find("Zoe Zeta"), std::string::npos) << session.Text();
  EXPECT_NE(Row(session, 9).find("Phone 555-0003       - extension 25"), std::string::npos)
      << session.Text();
  EXPECT_EQ(session.ColorAt(9, 5), (CellColor{kWhite, kBlue}));

  // Page Up from the first record wraps to the last.
  session.SendKeys({"PPage"});
  // Going back from record 1 has to reach record 3, Able, whose category 3 gives the PERSONAL note
  // on row 21.
  ASSERT_TRUE(session.WaitFor("Able")) << session.Text();
  EXPECT_NE(Row(session, 21).find("this is a PERSONAL record"), std::string::npos);
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 3  RECORDS")) << session.Text();

  // F5 sorts the file.
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor(" DONE! ")) << session.Text();
  // The DONE! note can be on the screen before the sorted list is, so the first row is waited for
  // separately.
  ASSERT_TRUE(session.WaitUntil([&] { return Row(session, 3).find("Able") != std::string::npos; }))
      << session.Text();
  EXPECT_NE(Row(session, 4).find("Mid Town Library"), std::string::npos) << session.Text();
  EXPECT_NE(Row(session, 5).find("Zeta"), std::string::npos) << session.Text();

  // Delete the second record: n keeps it, y removes it.
  session.SendKeys({"Down", "Enter"});
  // Able is personal too, so this text shows that a record is open but not which one. The file
  // comparison at the end settles that.
  ASSERT_TRUE(session.WaitFor("this is a PERSONAL record")) << session.Text();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("ARE YOU SURE YOU WANT TO DELETE THIS ? (y/N)")) << session.Text();
  session.Type("n");
  ASSERT_TRUE(session.WaitFor(" 3  RECORDS")) << session.Text();
  // One Down reaches the second record again, so the list must have come back with its first row
  // selected.
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("this is a PERSONAL record")) << session.Text();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("(y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  EXPECT_EQ(Row(session, 4).find("Mid Town Library"), std::string::npos) << session.Text();
  // The file holds exactly two records in sorted order: the sort reached the disk, and the deleted
  // record leaves no gap or marked entry behind.
  EXPECT_EQ(ReadFile(data.Path() / "CONTACTS.DAT"), testing_support::RecordBytes({able, zeta}));
  // No temporary file may stay in the data directory after the sort and the delete.
  EXPECT_FALSE(fs::exists(data.Path() / "TEMP.$$$"));

  Quit(session);
}

}  // namespace
}  // namespace e2e
