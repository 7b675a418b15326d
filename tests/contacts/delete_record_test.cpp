#include "contacts/delete_record.h"

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using contacts::ContactRecord;
using testing_support::ToBytes;

class DeleteRecordTest : public testing_support::AppFixture {
 protected:
  DeleteRecordTest() { UseDataDirectory("DATA"); }
  int FilesInData() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
      ++count;
    return count;
  }
};

TEST_F(DeleteRecordTest, TheOthersMoveUpInOrder) {
  const auto records = testing_support::GenerateContacts(3);
  const struct {
    long long recordNo;
    std::vector<ContactRecord> left;
  } cases[] = {
      {1, {records[1], records[2]}},
      {2, {records[0], records[2]}},
      {3, {records[0], records[1]}},
      {4, {records[0], records[1], records[2]}},
  };
  for (const auto& c : cases) {
    WriteHostFile("DATA/CONTACTS.DAT", ToBytes(records));
    contacts::DeleteRecord(*app, c.recordNo);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), ToBytes(c.left)) << "record " << c.recordNo;
    EXPECT_EQ(std::memcmp(&app->currentRecord, &records[2], sizeof(ContactRecord)), 0)
        << "record " << c.recordNo << ": the last record of the old file stays in the buffer";
    EXPECT_EQ(FilesInData(), 1) << "record " << c.recordNo << ": no temp.$$$ remains";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  EXPECT_EQ(RowText(17, 34, 10), "working...");
  EXPECT_EQ(screen.At(16, 32), (platform::Cell{201, 4, 15}));
  EXPECT_EQ(screen.At(18, 48), (platform::Cell{188, 4, 15}));
}

TEST_F(DeleteRecordTest, ALeftoverTempFileIsReplacedNotExtended) {
  const auto records = testing_support::GenerateContacts(4);
  WriteHostFile("DATA/CONTACTS.DAT", ToBytes(records));
  WriteHostFile("DATA/TEMP.$$$", ToBytes(testing_support::GenerateContacts(10, 9)));
  contacts::DeleteRecord(*app, 4);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), ToBytes({records[0], records[1], records[2]}));
  EXPECT_EQ(FilesInData(), 1);
}

TEST_F(DeleteRecordTest, AContactFileNamedInSmallLettersIsReplacedInItsPlace) {
  const auto records = testing_support::GenerateContacts(2);
  WriteHostFile("DATA/contacts.dat", ToBytes(records));
  contacts::DeleteRecord(*app, 1);
  EXPECT_EQ(FilesInData(), 1) << "no second contact file beside the old one";
  EXPECT_EQ(ReadHostFile("DATA/contacts.dat"), ToBytes({records[1]}));
}

TEST_F(DeleteRecordTest, TheOnlyRecordLeavesAnEmptyFile) {
  WriteHostFile("DATA/CONTACTS.DAT", ToBytes(testing_support::GenerateContacts(1)));
  contacts::DeleteRecord(*app, 1);
  EXPECT_TRUE(HostFileExists("DATA/CONTACTS.DAT"));
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), "");
}

}  // namespace
