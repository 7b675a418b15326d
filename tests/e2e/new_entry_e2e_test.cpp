// A new contact typed on the entry form of the real program, placed in order, then edited
// from the record view and the file re-sorted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::Organization;
using testing_support::Person;

// The list rows 3 to 6 hold these names, in this order.
bool ListReads(TmuxSession& session, std::initializer_list<std::string_view> names) {
  // Row 3 is the first row of the list, and the row moves on with each name, so a fourth name is
  // looked for on row 6. Rows below the last name are not checked.
  int row = 3;
  for (std::string_view name : names)
    if (!RowHas(session, row++, name)) return false;
  return true;
}

class NewEntryE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    // The three records are already in order, with a gap between BAKER and CITY LIBRARY for the
    // new name to fall into.
    testing_support::WriteFile(
        data_.Path() / "CONTACTS.DAT",
        testing_support::RecordBytes({Organization('2', "ACME PLUMBING", "555-0001"),
                                      Person('1', "BAKER", "Bob", "555-0002"),
                                      Organization('4', "CITY LIBRARY", "555-0003")}));
  }
  TempDir data_;
  TempDir work_;
};

TEST_F(NewEntryE2e, NewIndividualInItsPlaceThenEditedAndReSorted) {
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(" 3  RECORDS")) << session.Text();
  session.WaitSettled();

  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("(I)ndividual or (O)rganization?")) << session.Text();
  // The two answers, i and then p, together choose the category that the form shows below.
  session.Type("i");
  ASSERT_TRUE(session.WaitFor("pe(R)sonal or (P)ublic?")) << session.Text();
  session.Type("p");
  ASSERT_TRUE(session.WaitFor("Category..................: Individual (Public)")) << session.Text();
  EXPECT_TRUE(RowHas(session, 1, "<ESC> BACK (UNDO CHANGES)")) << session.Text();
  // The number given to Fill is the screen row of the field, the same row that the checks below
  // read.
  Fill(session, 4, "Carter");
  Fill(session, 5, "Cleo");
  Fill(session, 7, "555-1212");
  // The typed values are checked before F2 saves them, so a lost key fails here and not later as a
  // wrong order in the list.
  ASSERT_TRUE(RowHas(session, 4, "Last Name.................: Carter")) << session.Text();
  ASSERT_TRUE(RowHas(session, 7, "Area Code and Phone Number: 555-1212")) << session.Text();
  session.SendKeys({"F2"});

  ASSERT_TRUE(session.WaitFor(" 4  RECORDS")) << session.Text();
  session.WaitSettled();
  // The order ignores case. By character code Carter would come after CITY LIBRARY, because a
  // small a is greater than a capital I.
  EXPECT_TRUE(ListReads(session, {"ACME PLUMBING", "BAKER", "Carter", "CITY LIBRARY"}))
      << session.Text();
  EXPECT_TRUE(RowHas(session, 5, "Cleo")) << session.Text();

  // Enter on Carter's row, F3, a new last name, y to the re-sort.
  session.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("<F3> EDIT")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor("Category..................: Individual (Public)")) << session.Text();
  session.WaitSettled();
  // The form has to open with the stored values, which shows that the right record is being
  // edited.
  EXPECT_TRUE(RowHas(session, 4, "Last Name.................: Carter")) << session.Text();
  Fill(session, 4, "Abbott");
  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("Re-Sort the file? (N/y)")) << session.Text();
  // The capital N in the prompt marks no as the default, so the re-sort needs an explicit y.
  session.Type("y");
  // The count was 4 before the edit too, so it cannot show alone that the sort is over; the order
  // is tested in the same poll. Abbott comes before ACME because b precedes c once case is
  // ignored.
  ASSERT_TRUE(session.WaitUntil([&] {
    return session.Text().find(" 4  RECORDS") != std::string::npos &&
           ListReads(session, {"Abbott", "ACME PLUMBING", "BAKER", "CITY LIBRARY"});
  })) << session.Text();

  Quit(session);
}

}  // namespace
}  // namespace e2e
