// Fixed-length records: numbering from 1, zeros beyond the end, the record count, and the
// in-memory copy kept coherent with the host.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;

// Records are written and read by number and compared with the raw host bytes or with what a
// second file number sees. Record n of length L starts at byte (n - 1) * L, so record 1 is at byte
// 0. Puts go to the host at once, while Gets can be served from a copy in memory that file numbers
// on the same file must agree on. Host calls made to fail show which operations still depend on
// the host.
constexpr int kContact = 418;

class DosFsRecordsTest : public DosFsFixture {
 protected:
  std::string Get(int fileNo, long long recordNo, int length) {
    // Filled with '?' so that bytes Get leaves untouched show up in the comparison; zeros beyond
    // the end must really be written.
    std::string record(static_cast<std::size_t>(length), '?');
    fs->Get(fileNo, recordNo, record);
    return record;
  }
};

// Exact halves go to the even neighbour: 5/10 gives 0, 15/10 gives 2, 25/10 gives 2 and 35/10
// gives 4. Elsewhere the nearer count wins, so 300 spare bytes of 418 add a record and 100 do not.
TEST(RecordCountTest, RoundsToNearestWithHalvesToEven) {
  struct Case {
    long long bytes;
    int recordLength;
    long long expected;
  } cases[] = {
      {0, 418, 0},
      {418, 418, 1},
      {418 * 5 + 300, 418, 6},
      {418 * 5 + 100, 418, 5},
      {5, 10, 0},
      {15, 10, 2},
      {25, 10, 2},
      {35, 10, 4},
      {14, 10, 1},
      {16, 10, 2},
      {1, 2, 0},
      {3, 2, 2},
      {14 * 3, 14, 3},
      {32767LL * 418, 418, 32767},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(platform::RecordCount(row.bytes, row.recordLength), row.expected)
        << row.bytes << " bytes of " << row.recordLength;
  }
}

TEST_F(DosFsRecordsTest, ShortLastRecordReadsItsBytesThenZeros) {
  std::string bytes;
  // 418 is no multiple of 26, so neighbouring records start on different letters and reading the
  // wrong one shows.
  for (int i = 0; i < kContact * 5 + 300; ++i) bytes += static_cast<char>('a' + i % 26);
  drive.Write("WORK/CONTACTS.DAT", bytes);
  fs->OpenRandom(1, "CONTACTS.DAT", kContact);
  // 2390 bytes make 5 full records and 300 bytes over, which is more than half of 418 and so
  // counts as a sixth.
  EXPECT_EQ(fs->RecordCount(1), 6);
  EXPECT_EQ(fs->Length(1), kContact * 5 + 300);
  std::string expected = bytes.substr(kContact * 5) + std::string(kContact - 300, '\0');
  EXPECT_EQ(Get(1, 6, kContact), expected);
  EXPECT_EQ(Get(1, 9, kContact), std::string(kContact, '\0'));
}

TEST_F(DosFsRecordsTest, PutsReachTheHostAtOnceAndExtendTheFile) {
  fs->OpenRandom(1, "R.DAT", 4);
  fs->Put(1, 1, std::string_view("aaaa"));
  EXPECT_EQ(drive.Read("WORK/R.DAT"), "aaaa");
  fs->Put(1, fs->RecordCount(1) + 1, std::string_view("bbbb"));
  EXPECT_EQ(drive.Read("WORK/R.DAT"), "aaaabbbb");
  // Skips record 3: the file grows from 8 to 16 bytes, and bytes 8 to 11 are filled with zeros.
  fs->Put(1, 4, std::string_view("dddd"));
  EXPECT_EQ(drive.Read("WORK/R.DAT"), std::string("aaaabbbb") + std::string(4, '\0') + "dddd");
  EXPECT_EQ(fs->RecordCount(1), 4);
  EXPECT_EQ(Get(1, 3, 4), std::string(4, '\0'));
  fs->Put(1, 2, std::string_view("BBBB"));
  EXPECT_EQ(Get(1, 2, 4), "BBBB");
}

TEST_F(DosFsRecordsTest, TwoNumbersOnOneFileSeeEachOthersWrites) {
  drive.Write("WORK/R.DAT", std::string(200000, 'x'));
  fs->OpenRandom(1, "R.DAT", 100);
  fs->OpenRandom(2, "r.dat", 100);
  EXPECT_EQ(Get(2, 1500, 100), std::string(100, 'x'));  // loads that part of the copy
  fs->Put(1, 1500, std::string(100, 'y'));
  // 200000 bytes hold 2000 records, so this one extends the file; number 2 must see the new length
  // as well as the new bytes.
  fs->Put(1, 2001, std::string(100, 'z'));
  EXPECT_EQ(Get(2, 1500, 100), std::string(100, 'y'));
  EXPECT_EQ(Get(2, 2001, 100), std::string(100, 'z'));
  EXPECT_EQ(fs->RecordCount(2), 2001);
}

TEST_F(DosFsRecordsTest, RecordsOnceReadAreServedFromTheCopy) {
  drive.Write("WORK/R.DAT", std::string(20000, 'x'));
  fs->OpenRandom(1, "R.DAT", 100);
  EXPECT_EQ(Get(1, 1, 100), std::string(100, 'x'));
  // From here on the host cannot read: every record must come from memory.
  host.Fail(testing_support::HostCall::kPread, EIO);
  // The Put has to update the copy without reading from the host, which now fails.
  fs->Put(1, 7, std::string(100, 'w'));
  for (long long n = 1; n <= 200; ++n) {
    EXPECT_EQ(Get(1, n, 100), std::string(100, n == 7 ? 'w' : 'x')) << "record " << n;
  }
  // Record 201 starts at byte 20000, exactly the end, so it gives zeros without a host read.
  EXPECT_EQ(Get(1, 201, 100), std::string(100, '\0'));
}

TEST_F(DosFsRecordsTest, ChangesByTheHostShowAfterReopening) {
  drive.Write("WORK/R.DAT", "1111");
  fs->OpenRandom(1, "R.DAT", 4);
  EXPECT_EQ(Get(1, 1, 4), "1111");
  fs->Close(1);
  // The length stays the same, so a copy kept from the first open could not be recognised as old
  // by its size.
  drive.Write("WORK/R.DAT", "2222");
  fs->OpenRandom(1, "R.DAT", 4);
  EXPECT_EQ(Get(1, 1, 4), "2222");
}

TEST_F(DosFsRecordsTest, RecordLoopsOverAWholeFileReadBack) {
  constexpr int kRecords = 32767;
  fs->OpenRandom(1, "BIG.DAT", kContact);
  std::vector<char> record(kContact);
  for (int n = 1; n <= kRecords; ++n) {
    // The remainders by 251 and 241 repeat together only after 251 * 241 = 60491 records, so the
    // pair of marks is different for each of the 32767 records.
    record[0] = static_cast<char>(n % 251);
    record[kContact - 1] = static_cast<char>(n % 241);
    fs->Put(1, n, record);
  }
  fs->Close(1);
  fs->OpenRandom(1, "BIG.DAT", kContact);
  ASSERT_EQ(fs->RecordCount(1), kRecords);
  for (int n = 1; n <= kRecords; ++n) {
    fs->Get(1, n, record);
    // ASSERT stops at the first wrong record, where EXPECT could report tens of thousands.
    ASSERT_EQ(record[0], static_cast<char>(n % 251)) << "record " << n;
    ASSERT_EQ(record[kContact - 1], static_cast<char>(n % 241)) << "record " << n;
  }
}

}  // namespace

namespace {

// Opened for reading only: no open that could change the file, so a write-protected drive
// serves; nothing is created, and nothing can be written.
TEST_F(DosFsRecordsTest, ReadOnlyRandomAccessNeverAsksToWrite) {
  drive.Write("WORK/R.DAT", "aaaabbbb");
  host.Fail(testing_support::HostCall::kOpenForWriting, EROFS);
  fs->OpenRandomReadOnly(1, "R.DAT", 4);
  EXPECT_EQ(fs->RecordCount(1), 2);
  EXPECT_EQ(Get(1, 2, 4), "bbbb");
  EXPECT_EQ(ErrorOf([&] { fs->Put(1, 1, std::string_view("xxxx")); }),
            platform::dos::kPathFileAccess);
  fs->CloseAll();
  EXPECT_EQ(drive.Read("WORK/R.DAT"), "aaaabbbb");
  // The failed open must leave number 1 free, which the final count of 0 confirms.
  EXPECT_EQ(ErrorOf([&] { fs->OpenRandomReadOnly(1, "NONE.DAT", 4); }),
            platform::dos::kFileNotFound);
  EXPECT_FALSE(drive.Exists("WORK/NONE.DAT"));
  EXPECT_EQ(fs->OpenCount(), 0);
}

}  // namespace
