/*
 * Runs the delete command on contact files written for each test and compares the bytes left on
 * the host disk. The command copies the records it keeps to a temp file and puts that in the
 * contact file's place, so the tests also look at what lies in the directory afterwards, at the
 * handles still open, and at what another user could lock halfway. One test wraps the terminal to
 * learn when the working note appears in relation to the copy.
 */
#include "contacts/delete_record.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/foreign_lock.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using platform::Key;
using testing_support::RecordBytes;

// Keeps the contact file's size too at every Present.
class SizesAtPresentTerminal final : public testing_support::PresentingTerminal {
 public:
  SizesAtPresentTerminal(platform::Terminal& inner, const platform::Screen& screen,
                         std::filesystem::path contacts)
      : testing_support::PresentingTerminal(inner, screen), contacts_(std::move(contacts)) {}
  // The screen is kept first and the size second within the same call, so the first entry of each
  // list describes the same moment. The contact file must exist whenever this runs, because this
  // form of file_size throws for a missing file.
  void Present() override {
    testing_support::PresentingTerminal::Present();
    contactSizes.push_back(std::filesystem::file_size(contacts_));
  }
  std::vector<std::uintmax_t> contactSizes;

 private:
  // A path and not an open file: each size is looked up by name, so once the file has been
  // replaced the new file's size is seen.
  std::filesystem::path contacts_;
};

class DeleteRecordTest : public testing_support::AppFixture {
 protected:
  DeleteRecordTest() { UseDataDirectory("DATA"); }
  // Counts whatever stands in the directory, so a temp file left behind, or a second contact file
  // under another spelling, turns the expected 1 into 2.
  int FilesInData() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
      ++count;
    return count;
  }
};

// Record numbers start at 1. Number 4 lies beyond the three records, and the file then keeps its
// whole content.
TEST_F(DeleteRecordTest, TheOthersMoveUpInOrder) {
  const auto records = testing_support::GenerateContacts(3);
  const struct {
    long long recordNo;
    std::vector<data::ContactRecord> left;
  } cases[] = {
      {1, {records[1], records[2]}},
      {2, {records[0], records[2]}},
      {3, {records[0], records[1]}},
      {4, {records[0], records[1], records[2]}},
  };
  for (const auto& c : cases) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
    contacts::DeleteRecord(*app, c.recordNo);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(c.left)) << "record " << c.recordNo;
    // The shared record buffer is overwritten by the command. Even when record 3 is the one
    // deleted, it is that record which the buffer holds at the end.
    EXPECT_EQ(std::memcmp(&app->currentRecord, &records[2], sizeof(data::ContactRecord)), 0)
        << "record " << c.recordNo << ": the last record of the old file stays in the buffer";
    EXPECT_EQ(FilesInData(), 1) << "record " << c.recordNo << ": no temp.$$$ remains";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  // The note is not wiped by the command: after the last case it still stands on the screen, in a
  // box from row 16, column 32 to row 18, column 48.
  EXPECT_EQ(RowText(17, 34, 10), "working...");
  EXPECT_EQ(screen.At(16, 32), (platform::Cell{201, 4, 15}));
  EXPECT_EQ(screen.At(18, 48), (platform::Cell{188, 4, 15}));
}

// The copy neither waits nor polls, so without a Present the note would never be seen while a
// large file is copied.
TEST_F(DeleteRecordTest, TheWorkingNoteReachesTheTerminalBeforeTheCopy) {
  const auto records = testing_support::GenerateContacts(3);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
  SizesAtPresentTerminal presenting(terminal, screen, HostFile("DATA/CONTACTS.DAT"));
  // A second App on the same screen and file system, differing in its terminal. It has a data path
  // of its own, which must be copied over or the command would not look in this test's directory.
  app::App run(screen, presenting, *fs, clock);
  run.dataPath = app->dataPath;
  contacts::DeleteRecord(run, 2);
  ASSERT_FALSE(presenting.presented.empty()) << "nothing was presented";
  const platform::Screen& shown = presenting.presented.front();
  EXPECT_EQ(shown.Text(17, 34, 10), "working...");
  EXPECT_EQ(shown.At(16, 32), (platform::Cell{201, 4, 15}));
  // Still the size of three records at the first Present; a size of two would mean that the note
  // came after the work was done.
  EXPECT_EQ(presenting.contactSizes.front(), RecordBytes(records).size())
      << "presented only after the file was replaced";
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes({records[0], records[2]}));
}

TEST_F(DeleteRecordTest, ALeftoverTempFileIsReplacedNotExtended) {
  const auto records = testing_support::GenerateContacts(4);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
  // Ten other records wait under the temp file's name. Were the copy appended to them, the new
  // contact file would hold 13 records instead of 3.
  WriteHostFile("DATA/TEMP.$$$", RecordBytes(testing_support::GenerateContacts(10, 9)));
  contacts::DeleteRecord(*app, 4);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes({records[0], records[1], records[2]}));
  EXPECT_EQ(FilesInData(), 1);
}

// On a host that tells capital from small letters, replacing the file under its capital name would
// leave the old one standing, and the directory would hold two files.
TEST_F(DeleteRecordTest, AContactFileNamedInSmallLettersIsReplacedInItsPlace) {
  const auto records = testing_support::GenerateContacts(2);
  WriteHostFile("DATA/contacts.dat", RecordBytes(records));
  contacts::DeleteRecord(*app, 1);
  EXPECT_EQ(FilesInData(), 1) << "no second contact file beside the old one";
  EXPECT_EQ(ReadHostFile("DATA/contacts.dat"), RecordBytes({records[1]}));
}

// Deleting the last remaining record must leave a file of zero bytes, not remove the file.
TEST_F(DeleteRecordTest, TheOnlyRecordLeavesAnEmptyFile) {
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(testing_support::GenerateContacts(1)));
  contacts::DeleteRecord(*app, 1);
  EXPECT_TRUE(HostFileExists("DATA/CONTACTS.DAT"));
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), "");
}

TEST_F(DeleteRecordTest, TheContactFileStaysHeldUntilTheCopyIsInItsPlace) {
  // Another user who got at the old file between the copy and the replace would add a record
  // that vanishes with it, or start a temp.$$$ of their own over this one. A replace that
  // fails shows what was held at that moment.
  testing_support::FaultHost host;
  MapFloppy(host);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(testing_support::GenerateContacts(3)));
  // The rename is the step that puts the copy in place. Failing it stops the command after the
  // copy, and the exception leaves its handles open for the lock check below.
  host.Fail(testing_support::HostCall::kRename, EIO);
  EXPECT_THROW(contacts::DeleteRecord(*app, 1), platform::DosError);
  EXPECT_FALSE(testing_support::ForeignLock::CanLock(HostFile("DATA/CONTACTS.DAT").string(),
                                                     platform::LockKind::kRead));
  // With the handles closed the same lock succeeds, which shows that the refusal above came from
  // the command's own hold on the file.
  fs->CloseAll();
  EXPECT_TRUE(testing_support::ForeignLock::CanLock(HostFile("DATA/CONTACTS.DAT").string(),
                                                    platform::LockKind::kRead));
}

}  // namespace
