// The disk utility menu in the real program, with drive A: mapped to a directory: a backup,
// public merge files, and the merge of the backup just made, which adds nothing.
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

class DiskUtilityE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    auto ames = testing_support::Person('1', "Ames", "Ada", "555-0100");
    data::SetField(ames.keyword1, "golf");
    auto cole = testing_support::Person('3', "Cole", "Cy", "555-0200");
    data::SetField(cole.keyword1, "~home");
    publicRecord_ = testing_support::RecordBytes({ames});
    contacts_ = testing_support::RecordBytes({ames, cole});
    keywords_ = Padded("golf") + Padded("~home");
    testing_support::WriteFile(data_.Path() / "CONTACTS.DAT", contacts_);
    testing_support::WriteFile(data_.Path() / "KEYWORDS.DAT", keywords_);
  }
  // After its pause the menu is drawn again, without the last step's lines.
  static bool BackAtTheMenu(TmuxSession& session) {
    return session.WaitUntil([&] {
      const std::string text = session.Text();
      return text.find("DISK UTILITY MENU") != std::string::npos &&
             text.find("Done!") == std::string::npos && text.find("DONE!") == std::string::npos;
    });
  }
  fs::path Floppy(const char* name) const { return floppy_.Path() / name; }

  TempDir data_;
  TempDir work_;
  TempDir floppy_;
  std::string contacts_;
  std::string publicRecord_;
  std::string keywords_;
};

TEST_F(DiskUtilityE2e, BackupMergeFilesAndTheMergeOfTheBackup) {
  TmuxSession session(ProgramOn(data_.Path()), work_.Path(),
                      {{"BRINDLOW_DRIVE_A", floppy_.Path().string()}});
  ASSERT_TRUE(session.WaitFor("RECORDS")) << session.Text();
  session.WaitSettled();

  ASSERT_NO_FATAL_FAILURE(OpenDiskUtility(session));

  // 1: backup to a.
  ASSERT_NO_FATAL_FAILURE(BackupTo(session, "a"));
  EXPECT_NE(session.Text().find("1 file(s) copied"), std::string::npos) << session.Text();
  EXPECT_EQ(ReadFile(Floppy("CONTACTS.BAK")), contacts_);
  EXPECT_EQ(ReadFile(Floppy("KEYWORDS.BAK")), keywords_);
  ASSERT_TRUE(BackAtTheMenu(session)) << session.Text();

  // 2: public merge files of every public record.
  session.Type("2");
  ASSERT_TRUE(session.WaitFor("select by keyword? (y/n)")) << session.Text();
  session.Type("N");
  ASSERT_TRUE(session.WaitFor("target drive? (A, B, etc.)")) << session.Text();
  session.Type("a");
  ASSERT_TRUE(session.WaitFor("Done!")) << session.Text();
  EXPECT_EQ(ReadFile(Floppy("CONTACTS.MER")), publicRecord_);
  EXPECT_EQ(ReadFile(Floppy("KEYWORDS.MER")), Padded("golf"));
  EXPECT_TRUE(fs::is_empty(work_.Path())) << "the temporary files are deleted";
  ASSERT_TRUE(BackAtTheMenu(session)) << session.Text();

  // 3: the merge of the backup adds nothing.
  ASSERT_NO_FATAL_FAILURE(MergeFromDriveA(session, "B"));
  ASSERT_TRUE(session.WaitFor("Added  0  entries...")) << session.Text();
  ASSERT_TRUE(BackAtTheMenu(session)) << session.Text();
  EXPECT_EQ(ReadFile(data_.Path() / "CONTACTS.DAT"), contacts_);
  EXPECT_EQ(ReadFile(data_.Path() / "KEYWORDS.DAT"), keywords_);
  int dataFiles = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(data_.Path())) ++dataFiles;
  EXPECT_EQ(dataFiles, 2) << "no .old and no temp.$$$ left";

  // 4: back to the main screen.
  session.Type("4");
  ASSERT_TRUE(session.WaitUntil([&] {
    const std::string text = session.Text();
    return text.find("RECORDS") != std::string::npos &&
           text.find("DISK UTILITY MENU") == std::string::npos;
  })) << session.Text();
  Quit(session);
}

}  // namespace
}  // namespace e2e
