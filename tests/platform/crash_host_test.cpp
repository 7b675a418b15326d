// The crash host that the crash-consistency tests stand on: it counts the file-changing calls
// of a piece of work, stops at the chosen one, and lets nothing through afterwards.
#include "support/crash_host.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/dos_fs.h"
#include "support/temp_dir.h"

namespace {

using testing_support::CrashHost;
using testing_support::HostStopped;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

class CrashHostTest : public ::testing::Test {
 protected:
  CrashHostTest() {
    platform::FsSettings settings;
    settings.drives['C'] = drive.Path().string();
    fs = std::make_unique<platform::DosFs>(host, settings);
  }
  // Three records of 4 bytes written one by one.
  void WriteThree() {
    fs->OpenRandom(1, "C:\\F.DAT", 4);
    fs->Put(1, 1, std::string("aaaa"));
    fs->Put(1, 2, std::string("bbbb"));
    fs->Put(1, 3, std::string("cccc"));
    fs->Close(1);
  }

  TempDir drive;
  ScopedCurrentDirectory cwd{drive.Path()};
  CrashHost host;
  std::unique_ptr<platform::DosFs> fs;
};

TEST_F(CrashHostTest, StopsAtTheChosenCallAndLetsNothingThroughAfterwards) {
  host.StopAt(0);
  WriteThree();
  const long long calls = host.ChangingCalls();
  ASSERT_GE(calls, 3);  // the creating open and three writes at least
  EXPECT_EQ(drive.Read("F.DAT"), "aaaabbbbcccc");

  for (long long n = 1; n <= calls; ++n) {
    drive.Write("F.DAT", "");
    fs = std::make_unique<platform::DosFs>(host, platform::FsSettings{{{'C', drive.Path()}}, {}});
    host.StopAt(n);
    EXPECT_THROW(WriteThree(), HostStopped) << "call " << n;
    EXPECT_TRUE(host.Stopped());
    EXPECT_THROW(fs->Put(1, 4, std::string("dddd")), platform::DosError);
    host.CloseAll();
    const std::string left = drive.Read("F.DAT");
    EXPECT_EQ(left, std::string("aaaabbbbcccc").substr(0, left.size())) << "call " << n;
    EXPECT_LT(left.size(), 12u) << "call " << n;
  }
}

TEST_F(CrashHostTest, ATornWriteKeepsItsFirstHalf) {
  host.StopAt(0);
  WriteThree();
  const long long last = host.ChangingCalls();
  drive.Write("F.DAT", "");
  fs = std::make_unique<platform::DosFs>(host, platform::FsSettings{{{'C', drive.Path()}}, {}});
  host.StopAt(last, true);
  EXPECT_THROW(WriteThree(), HostStopped);
  host.CloseAll();
  EXPECT_EQ(drive.Read("F.DAT"), "aaaabbbbcc");
}

}  // namespace
