// Two users edit the same one of two contacts that share their names: the later save must
// not land on the other contact.
#include <gtest/gtest.h>

#include <string>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

using testing_support::Person;

// From the main screen: the record on the second row, its edit form.
void OpenSecondRecordForm(TmuxSession& session) {
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("the second John")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor("Fax Number")) << session.Text();
  session.WaitSettled();
}

// On the form: a new text for the field on that row (the category is row 3), then F2.
void SaveField(TmuxSession& session, int row, std::string_view text) {
  Fill(session, row, text);
  session.SendKeys({"F2"});
}

TEST(TwoUsersEditE2e, TheLaterSaveOfOneOfTwoNamesakesOverwritesNeitherAndSaysSo) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data, workA, workB;
  data::ContactRecord firstJohn = Person('1', "SMITHSON", "John", "111-1111");
  data::SetField(firstJohn.organization, "Acme");
  data::SetField(firstJohn.notes1, "the first John");
  data::ContactRecord secondJohn = firstJohn;
  data::SetField(secondJohn.phone, "222-2222");
  data::SetField(secondJohn.notes1, "the second John");
  testing_support::WriteFile(data.Path() / "CONTACTS.DAT",
                             testing_support::RecordBytes({firstJohn, secondJohn}));

  TmuxSession a(ProgramOn(data.Path()), workA.Path());
  TmuxSession b(ProgramOn(data.Path()), workB.Path());
  for (TmuxSession* session : {&a, &b}) {
    ASSERT_TRUE(session->WaitFor(" 2  RECORDS")) << session->Text();
    session->WaitSettled();
    OpenSecondRecordForm(*session);
    ASSERT_FALSE(HasFatalFailure());
  }

  SaveField(b, 7, "333-3333");  // B: a new phone
  ASSERT_TRUE(b.WaitFor(" 2  RECORDS")) << b.Text();
  data::ContactRecord rephoned = secondJohn;
  data::SetField(rephoned.phone, "333-3333");
  ASSERT_EQ(ReadFile(data.Path() / "CONTACTS.DAT"),
            testing_support::RecordBytes({firstJohn, rephoned}));

  SaveField(a, 9, "999-9999");  // A: a fax, on its copy from before B's save
  ASSERT_TRUE(a.WaitFor("Record Has Not Been Changed...")) << a.Text();
  ASSERT_TRUE(a.WaitFor(" 2  RECORDS")) << a.Text();
  EXPECT_EQ(ReadFile(data.Path() / "CONTACTS.DAT"),
            testing_support::RecordBytes({firstJohn, rephoned}))
      << "the first John byte for byte, B's phone kept";

  Quit(a);
  Quit(b);
}

// B deletes the second John while A's form is open on it: A's save finds no record that still
// holds what A started from, and the first John, who carries the same names, stays as he was.
TEST(TwoUsersEditE2e, ANamesakeDeletedUnderAnEditLeavesTheOtherOneAlone) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data, workA, workB;
  data::ContactRecord firstJohn = Person('1', "SMITHSON", "John", "111-1111");
  data::SetField(firstJohn.organization, "Acme");
  data::SetField(firstJohn.notes1, "the first John");
  data::ContactRecord secondJohn = firstJohn;
  data::SetField(secondJohn.phone, "222-2222");
  data::SetField(secondJohn.notes1, "the second John");
  const data::ContactRecord johnny = Person('1', "SMITHSON", "Johnny", "444-4444");
  testing_support::WriteFile(data.Path() / "CONTACTS.DAT",
                             testing_support::RecordBytes({firstJohn, secondJohn, johnny}));

  TmuxSession a(ProgramOn(data.Path()), workA.Path());
  ASSERT_TRUE(a.WaitFor(" 3  RECORDS")) << a.Text();
  a.WaitSettled();
  OpenSecondRecordForm(a);
  ASSERT_FALSE(HasFatalFailure());

  TmuxSession b(ProgramOn(data.Path()), workB.Path());
  ASSERT_TRUE(b.WaitFor(" 3  RECORDS")) << b.Text();
  b.WaitSettled();
  b.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(b.WaitFor("the second John")) << b.Text();
  b.WaitSettled();
  b.SendKeys({"F10"});
  ASSERT_TRUE(b.WaitFor("(y/N)")) << b.Text();
  b.Type("y");
  ASSERT_TRUE(b.WaitFor(" 2  RECORDS")) << b.Text();
  ASSERT_EQ(ReadFile(data.Path() / "CONTACTS.DAT"),
            testing_support::RecordBytes({firstJohn, johnny}));

  SaveField(a, 9, "999-9999");
  ASSERT_TRUE(a.WaitFor("Record Has Not Been Changed...")) << a.Text();
  ASSERT_TRUE(a.WaitFor(" 2  RECORDS")) << a.Text();
  EXPECT_EQ(ReadFile(data.Path() / "CONTACTS.DAT"),
            testing_support::RecordBytes({firstJohn, johnny}))
      << "the first John (111-1111) byte for byte";

  Quit(a);
  Quit(b);
}

}  // namespace
}  // namespace e2e
