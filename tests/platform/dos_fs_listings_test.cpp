// A directory's listing, which finds names whose upper-case spelling is not on the disk, is used
// again only while the directory's stamp shows that nobody changed it since.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_fs.h"
#include "support/forwarding_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HostCall;
using testing_support::HostCallInfo;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

// Directories stamped as last changed at a time the test gives (by default long ago), the stamp
// moving only when the test says that another process changed one; the listings are counted.
class StampedHost final : public testing_support::ForwardingHost {
 public:
  explicit StampedHost(long long stampNs = kLongAgoNs) : stampNs_(stampNs) {}
  static constexpr long long kLongAgoNs = 1'000'000'000'000'000'000LL;  // 2001
  int listings = 0;
  void Changed() { ++stampNs_; }
  platform::HostResult<platform::HostStat> Stat(const std::string& path) override {
    platform::HostResult<platform::HostStat> st = ForwardingHost::Stat(path);
    if (st.Ok() && st->isDirectory) st->modifiedNs = st->changedNs = stampNs_;
    return st;
  }

 protected:
  int Admit(const HostCallInfo& call) override {
    if (call.kind == HostCall::kListDirectory) ++listings;
    return 0;
  }

 private:
  long long stampNs_;
};

class DosFsListingsTest : public ::testing::Test {
 protected:
  DosFsListingsTest() : cwd(drive.MakeDirectory("WORK")) {
    drive.Write("WORK/data/notes.txt", "lower");
  }
  std::unique_ptr<platform::DosFs> FsOn(platform::Host& host) {
    platform::FsSettings settings;
    settings.drives['C'] = drive.Path().string();
    return std::make_unique<platform::DosFs>(host, settings);
  }
  static std::string FirstLine(platform::DosFs& fs, const std::string& name) {
    fs.OpenInput(1, name);
    std::string line = fs.LineInput(1);
    fs.Close(1);
    return line;
  }
  std::filesystem::path Data() const { return drive.Path() / "WORK" / "data"; }

  TempDir drive;
  ScopedCurrentDirectory cwd;
};

TEST_F(DosFsListingsTest, AnotherProcessesChangeIsSeenAtTheNextLookup) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& data)> change;
    const char* name;      // looked up before and after the change
    const char* expected;  // its first line afterwards, or nullptr for no such file
  } cases[] = {
      {"a spelling first in byte order",
       [](const fs::path& d) { testing_support::WriteFile(d / "Notes.txt", "capital"); },
       "NOTES.TXT", "capital"},
      {"the entry found removed", [](const fs::path& d) { fs::remove(d / "notes.txt"); },
       "notes.txt", nullptr},
      {"the entry found renamed to another spelling",
       [](const fs::path& d) { fs::rename(d / "notes.txt", d / "nOTES.txt"); }, "Notes.Txt",
       "lower"},
      {"a name that was not there made",
       [](const fs::path& d) { testing_support::WriteFile(d / "new.txt", "new"); }, "NEW.TXT",
       "new"},
      {"the directory replaced by another",
       [](const fs::path& d) {
         fs::rename(d, d.parent_path() / "old");
         testing_support::WriteFile(d / "Notes.txt", "other directory");
       },
       "notes.txt", "other directory"},
  };
  for (const Case& row : cases) {
    fs::remove_all(Data());
    drive.Write("WORK/data/notes.txt", "lower");
    fs::remove_all(drive.Path() / "WORK" / "old");
    StampedHost host;
    auto dos = FsOn(host);
    const std::string name = std::string("data\\") + row.name;
    (void)dos->Exists(name);
    const int listed = host.listings;
    (void)dos->Exists(name);
    EXPECT_EQ(host.listings, listed) << row.what << ": the listing kept is used again";

    row.change(Data());
    host.Changed();
    if (row.expected == nullptr) {
      EXPECT_FALSE(dos->Exists(name)) << row.what;
    } else {
      ASSERT_TRUE(dos->Exists(name)) << row.what;
      EXPECT_EQ(FirstLine(*dos, name), row.expected) << row.what;
    }
  }
}

TEST_F(DosFsListingsTest, AListingIsNotKeptWhileTheStampMayStillStandForALaterChange) {
  // A change in the same tick of the file system's clock as the last one leaves the stamp as
  // it was; a stamp ahead of this machine's clock (a file server's) says nothing either.
  const long long nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  StampedHost host(nowNs + 3'600'000'000'000LL);
  auto dos = FsOn(host);
  (void)dos->Exists("data\\notes.txt");
  const int listed = host.listings;
  testing_support::WriteFile(Data() / "Notes.txt", "capital");
  EXPECT_EQ(FirstLine(*dos, "data\\notes.txt"), "capital") << "with the stamp unchanged";
  EXPECT_GT(host.listings, listed);
}

}  // namespace
