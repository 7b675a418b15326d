#include "diskutil/backup.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "data/journal.h"
#include "keywords/keyword_files.h"
#include "platform/host.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

// Drive A: is the host directory FLOPPY below the test's drive C:.
class BackupTest : public testing_support::AppFixture {
 protected:
  BackupTest() {
    MapFloppy();
    UseDataDirectory("DATA");
    WriteHostFile("DATA/CONTACTS.DAT", contacts_);
    WriteHostFile("DATA/KEYWORDS.DAT", keywords_);
    screen.Color(1, 15);
  }
  void Backup(char drive) {
    const long long pausedBefore = terminal.PausedMs();
    terminal.Add(platform::Char(static_cast<std::uint8_t>(drive)));
    diskutil::BackupToFloppy(*app);
    EXPECT_EQ(terminal.Pending(), 0u);
    EXPECT_EQ(fs->OpenCount(), 0);
    EXPECT_EQ(RowText(18, 15, 27), "target drive? (A, B, etc.) ");
    EXPECT_EQ(RowText(19, 15, 10), "working...");
    EXPECT_EQ(RowText(22, 15, 5), "Done!");
    EXPECT_EQ(terminal.PausedMs() - pausedBefore, 2000);
  }

  const std::string contacts_ = testing_support::RecordBytes(testing_support::GenerateContacts(7));
  const std::string keywords_ = keyword_tests::KeywordBytes({"golf", "~home"});
};

TEST_F(BackupTest, BothDataFilesAreCopiedToTheRootOfTheDrive) {
  for (const char drive : {'A', 'a'}) {
    WriteHostFile("FLOPPY/CONTACTS.BAK", std::string(5000, 'x'));  // an older, longer backup
    Backup(drive);
    EXPECT_EQ(ReadHostFile("FLOPPY/CONTACTS.BAK"), contacts_) << drive;
    EXPECT_EQ(ReadHostFile("FLOPPY/KEYWORDS.BAK"), keywords_) << drive;
    EXPECT_EQ(RowText(20, 15, 25), "        1 file(s) copied ") << drive;
    EXPECT_EQ(RowText(21, 15, 25), "        1 file(s) copied ") << drive;
    EXPECT_EQ(screen.At(20, 23), (platform::Cell{'1', 1, 15})) << drive;
  }
}

// Another user's in-place copy stopped half-way: the backup holds the finished file.
TEST_F(BackupTest, AStoppedCopyIsFinishedBeforeTheBackup) {
  const std::string finished =
      testing_support::RecordBytes(testing_support::GenerateContacts(9, 3));
  WriteHostFile("DATA/CONTACTS.DAT", finished.substr(0, 2 * 418) + contacts_.substr(2 * 418));
  WriteHostFile("DATA/JOURNAL.$$$", data::JournalText("CONTACTS.DAT", finished));
  Backup('A');
  EXPECT_EQ(ReadHostFile("FLOPPY/CONTACTS.BAK"), finished);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), finished);
  EXPECT_FALSE(HostFileExists("DATA/JOURNAL.$$$"));
}

TEST_F(BackupTest, ACopyThatCannotBeMadeSaysWhyForEachFileAndDoneFollows) {
  const struct {
    char drive;
    bool floppyThere;
    std::string reason;
  } cases[] = {
      {'b', true, "Invalid drive - set BRINDLOW_DRIVE_B to map B:"},
      {'a', false, "Not ready writing drive A"},
  };
  for (const auto& c : cases) {
    if (!c.floppyThere) std::filesystem::remove_all(HostFile("FLOPPY"));
    screen.Cls();
    Backup(c.drive);
    EXPECT_EQ(RowText(20, 15, static_cast<int>(c.reason.size())), c.reason) << c.drive;
    EXPECT_EQ(RowText(21, 15, static_cast<int>(c.reason.size())), c.reason) << c.drive;
    EXPECT_EQ(RowText(22, 15, 24), "Done!" + std::string(19, ' ')) << c.drive;
  }
}

// A backup file on the drive that is no file at all (a FIFO nobody reads, a link of the user's
// own to a device) would hold the copy forever or write into the device: it is refused at once
// as an access error, left as it was, and the other copy and "Done!" follow.
TEST_F(BackupTest, ADriveFileThatIsNoFileIsRefusedWithoutWaiting) {
  const struct {
    const char* name;
    const char* file;  // on A:
    bool fifo;         // else a link to /dev/null
    int refusedRow;
    int copiedRow;
  } cases[] = {
      {"CONTACTS.BAK a FIFO", "CONTACTS.BAK", true, 20, 21},
      {"KEYWORDS.BAK a FIFO", "KEYWORDS.BAK", true, 21, 20},
      {"CONTACTS.BAK a link to a device", "CONTACTS.BAK", false, 20, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(HostFile("FLOPPY"));
    std::filesystem::create_directories(HostFile("FLOPPY"));
    const std::filesystem::path target = HostFile(std::string("FLOPPY/") + c.file);
    if (c.fifo)
      ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/null", target);
    screen.Cls();
    Backup('a');
    EXPECT_EQ(RowText(c.refusedRow, 15, 13), "Access denied");
    EXPECT_EQ(RowText(c.copiedRow, 15, 25), "        1 file(s) copied ");
    EXPECT_EQ(c.fifo, std::filesystem::is_fifo(std::filesystem::symlink_status(target)));
    EXPECT_EQ(!c.fifo, std::filesystem::is_symlink(std::filesystem::symlink_status(target)));
  }
}

}  // namespace
