// The keyword commands in the real program: add, rename and remove a keyword from the list
// that F8 opens, with both data files checked after each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The keyword slots of the first contact.
std::vector<std::string> FirstSlots(const fs::path& contactsFile) {
  const std::string bytes = ReadFile(contactsFile);
  if (bytes.size() < sizeof(data::ContactRecord)) return {};
  data::ContactRecord r;
  bytes.copy(reinterpret_cast<char*>(&r), sizeof r);
  return {data::FieldText(r.keyword1), data::FieldText(r.keyword2), data::FieldText(r.keyword3)};
}

class KeywordsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    auto ames = testing_support::Person('1', "Ames", "Ada", "555-0100");
    data::SetField(ames.keyword1, "CLUB");
    data::SetField(ames.keyword2, "golf");
    testing_support::WriteFile(ContactsFile(), testing_support::RecordBytes({ames}));
    testing_support::WriteFile(KeywordsFile(), Padded("CLUB"));
  }
  fs::path ContactsFile() const { return data_.Path() / "CONTACTS.DAT"; }
  fs::path KeywordsFile() const { return data_.Path() / "KEYWORDS.DAT"; }
  TempDir data_;
  TempDir work_;
};

TEST_F(KeywordsE2e, AddRenameAndRemoveAKeyword) {
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor("KEYWORDS")) << session.Text();
  session.WaitSettled();

  ASSERT_NO_FATAL_FAILURE(OpenKeywordList(session));
  ASSERT_TRUE(session.WaitFor(" SELECT KEYWORD ")) << session.Text();

  // F2: golf, public.
  ASSERT_NO_FATAL_FAILURE(AddKeyword(session, "golf", "p"));
  ASSERT_TRUE(session.WaitFor(" 2  KEYWORDS ")) << session.Text();
  EXPECT_EQ(ReadFile(KeywordsFile()), Padded("CLUB") + Padded("golf"));

  // F3: golf, the second row, becomes the personal ~tennis in the list and in the contact.
  ASSERT_NO_FATAL_FAILURE(PickSecondToReplace(session));
  ASSERT_NO_FATAL_FAILURE(ReplaceWith(session, "tennis", "r"));
  EXPECT_EQ(ReadFile(KeywordsFile()), Padded("CLUB") + Padded("~tennis"));
  EXPECT_EQ(FirstSlots(ContactsFile()),
            (std::vector<std::string>{Padded("CLUB"), Padded("~tennis"), Padded("")}));

  // F10: ~tennis goes, from the list and, after two answers of y, from the contact.
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor(" REMOVE WHAT ? ")) << session.Text();
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("records ? (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor("ARE YOU SURE (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor(" 1  KEYWORDS ")) << session.Text();
  EXPECT_EQ(ReadFile(KeywordsFile()), Padded("CLUB"));
  EXPECT_EQ(FirstSlots(ContactsFile()),
            (std::vector<std::string>{Padded("CLUB"), Padded(""), Padded("")}));
  for (const auto& entry : fs::directory_iterator(data_.Path()))
    EXPECT_EQ(entry.path().extension(), ".DAT") << entry.path() << " left behind";

  QuitFromKeywordList(session);
}

// Past the file size limit of `ulimit -f` the disk counts as full: the program says so instead
// of being killed, and the keyword file stays as it was.
TEST_F(KeywordsE2e, AWritePastTheFileSizeLimitIsAFullDisk) {
  // Larger than the limit in either unit that shells count it in (512 or 1024 bytes), so that
  // the new keyword file cannot be written.
  std::string list;
  for (int i = 100; i < 200; ++i) list += Padded("TOPIC" + std::to_string(i));
  testing_support::WriteFile(KeywordsFile(), list);
  TmuxSession session("ulimit -f 1; " + ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor("KEYWORDS")) << session.Text();
  session.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(OpenKeywordList(session));
  ASSERT_NO_FATAL_FAILURE(AddKeyword(session, "golf", "p"));
  ASSERT_TRUE(session.WaitFor("Disk full in module ")) << session.Text();
  EXPECT_TRUE(session.WaitFor("Press any key to return to system")) << session.Text();
  EXPECT_EQ(ReadFile(KeywordsFile()), list);
  for (const auto& entry : fs::directory_iterator(data_.Path()))
    EXPECT_EQ(entry.path().extension(), ".DAT") << entry.path() << " left behind";
  session.SendKeys({"Enter"});
  EXPECT_TRUE(session.WaitFor(kExitMarker)) << session.Text();
}

}  // namespace
}  // namespace e2e
