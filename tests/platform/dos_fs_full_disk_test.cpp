// A write that the disk cuts short leaves no part of itself behind, and what the commands
// flush reaches the host's fsync.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;
using testing_support::HostCall;

class DosFsFullDiskTest : public DosFsFixture {};

TEST_F(DosFsFullDiskTest, AGrowingWriteCutShortPutsTheFileBackToItsLength) {
  const struct {
    const char* name;
    long long roomBytes;  // what still fits on the disk
    int error;
  } cases[] = {
      {"no room at all", 0, ENOSPC},
      {"room for part of the record", 3, ENOSPC},
      {"the file size limit", 2, EFBIG},
  };
  for (const auto& c : cases) {
    drive.Write("F.DAT", "aaaabbbb");
    fs->OpenRandom(1, "C:\\F.DAT", 4);
    host.LimitSpace(c.roomBytes, c.error);
    // A new record at the end, and one past a gap that the write would have made.
    EXPECT_EQ(ErrorOf([&] { fs->Put(1, 3, std::string("cccc")); }), platform::dos::kDiskFull)
        << c.name;
    EXPECT_EQ(ErrorOf([&] { fs->Put(1, 5, std::string("eeee")); }), platform::dos::kDiskFull)
        << c.name;
    EXPECT_EQ(fs->RecordCount(1), 2) << c.name;
    host.Heal();
    fs->Close(1);
    EXPECT_EQ(drive.Read("F.DAT"), "aaaabbbb") << c.name;
  }
}

TEST_F(DosFsFullDiskTest, ARecordOverTheEndCutShortPutsBackWhatItOverwrote) {
  // The last record is short (a file cut off elsewhere): its rewrite reaches past the end.
  drive.Write("F.DAT", "aaaabb");
  fs->OpenRandom(1, "C:\\F.DAT", 4);
  host.LimitSpace(1);
  EXPECT_EQ(ErrorOf([&] { fs->Put(1, 2, std::string("cccc")); }), platform::dos::kDiskFull);
  host.Heal();
  fs->Close(1);
  EXPECT_EQ(drive.Read("F.DAT"), "aaaabb");
}

TEST_F(DosFsFullDiskTest, TextOutputCutShortKeepsWhatWasWrittenBefore) {
  fs->OpenOutput(1, "C:\\OUT.TXT");
  fs->Write(1, "first line\r\n");
  host.LimitSpace(4);
  EXPECT_EQ(ErrorOf([&] { fs->Write(1, "second line\r\n"); }), platform::dos::kDiskFull);
  host.Heal();
  fs->Close(1);
  EXPECT_EQ(drive.Read("OUT.TXT"), "first line\r\n");
}

TEST_F(DosFsFullDiskTest, FlushReachesTheDiskAndReportsItsFailure) {
  fs->OpenRandom(1, "C:\\F.DAT", 4);
  fs->Put(1, 1, std::string("aaaa"));
  EXPECT_EQ(ErrorOf([&] { fs->Flush(1); }), 0);
  EXPECT_EQ(ErrorOf([&] { fs->FlushDirectory("C:\\F.DAT"); }), 0) << "a file names its directory";
  EXPECT_EQ(ErrorOf([&] { fs->FlushDirectory("C:\\"); }), 0);
  host.Fail(HostCall::kFsync, EIO);
  EXPECT_NE(ErrorOf([&] { fs->Flush(1); }), 0) << "a disk that cannot keep the bytes says so";
  EXPECT_NE(ErrorOf([&] { fs->FlushDirectory("C:\\F.DAT"); }), 0);
  host.Heal();
  // A file system that cannot flush a directory is no error.
  host.Fail(HostCall::kFsync, EINVAL);
  EXPECT_EQ(ErrorOf([&] { fs->FlushDirectory("C:\\F.DAT"); }), 0);
  host.Heal();
  fs->Close(1);
  EXPECT_EQ(ErrorOf([&] { fs->FlushDirectory("C:\\NODIR\\X.DAT"); }), platform::dos::kPathNotFound);
}

}  // namespace
