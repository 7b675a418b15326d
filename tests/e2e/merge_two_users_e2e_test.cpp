// Two copies of the real program on one data directory: while one merges a backup, the other
// saves an edit. The edit waits behind the note of a file in use until the merged file is in
// place, and is then in it.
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
using Ms = std::chrono::milliseconds;

constexpr const char* kNote = "Network file in use - please wait. (ESC = local)";

class MergeTwoUsersE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    current_ = testing_support::GenerateContacts(3000, 1);
    testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                               testing_support::RecordBytes(current_));
    testing_support::WriteFile(data_.Path() / "KEYWORDS.DAT", Padded("golf"));
    testing_support::WriteFile(
        floppy_.Path() / "CONTACTS.BAK",
        testing_support::RecordBytes(testing_support::GenerateContacts(3000, 2)));
    testing_support::WriteFile(floppy_.Path() / "KEYWORDS.BAK", Padded("chess"));
  }
  std::vector<data::ContactRecord> current_;
  TempDir data_;
  TempDir workA_;
  TempDir workB_;
  TempDir floppy_;
};

TEST_F(MergeTwoUsersE2e, AnEditSavedDuringTheMergeIsInTheMergedFile) {
  TmuxSession a(ProgramOn(data_.Path()), workA_.Path(),
                {{"BRINDLOW_DRIVE_A", floppy_.Path().string()}});
  TmuxSession b(ProgramOn(data_.Path()), workB_.Path());
  ASSERT_TRUE(a.WaitFor("RECORDS")) << a.Text();
  ASSERT_TRUE(b.WaitFor("RECORDS")) << b.Text();
  a.WaitSettled();
  b.WaitSettled();

  // B: the first contact's form, a new fax typed, not yet saved.
  b.SendKeys({"Enter"});
  ASSERT_TRUE(b.WaitFor("<F3> EDIT")) << b.Text();
  b.WaitSettled();
  b.SendKeys({"F3"});
  ASSERT_TRUE(b.WaitFor("Fax Number")) << b.Text();
  b.WaitSettled();
  Fill(b, 9, "555-4242");

  // A: the merge of the backup on A:, up to its "Added" note, which it shows for a second.
  ASSERT_NO_FATAL_FAILURE(OpenDiskUtility(a));
  ASSERT_NO_FATAL_FAILURE(MergeFromDriveA(a, "B"));
  std::string note;
  ASSERT_TRUE(a.WaitUntil(
      [&] {
        note = a.Text();
        return note.find("Added ") != std::string::npos &&
               note.find("entries...") != std::string::npos;
      },
      Ms(30000)))
      << note;
  const long long added = std::stoll(note.substr(note.find("Added ") + 6));

  // B saves now: it waits until the merged file is in place, then writes into it.
  b.SendKeys({"F2"});
  EXPECT_TRUE(b.WaitFor(kNote, Ms(3000))) << b.Text();
  ASSERT_TRUE(a.WaitUntil(
      [&] {
        const std::string text = a.Text();
        return text.find("DISK UTILITY MENU") != std::string::npos &&
               text.find("DONE!") == std::string::npos;
      },
      Ms(60000)))
      << a.Text();
  ASSERT_TRUE(b.WaitUntil([&] { return b.Text().find(kNote) == std::string::npos; }, Ms(20000)))
      << b.Text();
  b.WaitSettled();

  const std::string merged = ReadFile(data_.Path() / "CONTACTS.DAT");
  EXPECT_EQ(merged.size(), static_cast<std::size_t>(3000 + added) * sizeof(data::ContactRecord))
      << "every record merged, none lost";
  data::ContactRecord edited = current_.front();
  data::SetField(edited.fax, "555-4242");
  EXPECT_NE(merged.find(testing_support::RecordBytes({edited})), std::string::npos)
      << "the edit saved during the merge is in the merged file";
  EXPECT_EQ(merged.find(testing_support::RecordBytes({current_.front()})), std::string::npos);

  for (TmuxSession* session : {&a, &b}) {
    session->SendKeys({"Escape"});
    session->WaitSettled();
  }
}

}  // namespace
}  // namespace e2e
