// A data file put in place whole: whatever fails on the way, the old file stays as it was,
// the temporary file is closed and gone, and the error reaches the caller.
#include "data/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "platform/dos_error.h"
#include "support/app_fixture.h"
#include "support/crash_host.h"
#include "support/fault_host.h"
#include "support/generator.h"
#include "support/power_loss_host.h"

namespace {

using testing_support::HostCall;

class WholeFileTest : public testing_support::AppFixture {};

TEST_F(WholeFileTest, PutInPlaceReplacesTheFileAndKeepsTheNewOneHeld) {
  UseDataDirectory("DATA");
  WriteHostFile("DATA/CONTACTS.DAT",
                testing_support::RecordBytes(testing_support::GenerateContacts(2)));
  const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(5, 7));
  const int held = data::PutInPlace(*app, "temp.$$$", data::kContactsFile, bytes);
  EXPECT_TRUE(fs->IsOpen(held));
  fs->Close(held);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), bytes);
  EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$"));
}

TEST_F(WholeFileTest, AFailureLeavesTheOldFileAndNoTemporaryFile) {
  testing_support::FaultHost host;
  struct Case {
    const char* name;
    std::function<void()> fault;
  };
  const std::vector<Case> cases = {
      {"the replace fails", [&] { host.Fail(HostCall::kRename, EIO); }},
      {"the disk is full", [&] { host.LimitSpace(1000); }},
      {"the flush fails", [&] { host.Fail(HostCall::kFsync, EIO); }},
  };
  MapFloppy(host);
  UseDataDirectory("DATA");
  for (const Case& c : cases) {
    const std::string old = testing_support::RecordBytes(testing_support::GenerateContacts(3));
    WriteHostFile("DATA/CONTACTS.DAT", old);
    const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(4, 9));
    c.fault();
    EXPECT_THROW(fs->Close(data::PutInPlace(*app, "temp.$$$", data::kContactsFile, bytes)),
                 platform::DosError)
        << c.name;
    host.Heal();
    EXPECT_EQ(fs->OpenCount(), 0) << c.name << ": the temporary file is still open";
    EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$")) << c.name << ": the temporary file is left";
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), old) << c.name;
    fs->CloseAll();
  }
}

// The writing of a large file is started on the disk piece by piece, as a head start for its
// flush. The start is no flush: what a power cut takes before the flush is still lost, and
// a start that the disk refuses is no failure of the write.
TEST_F(WholeFileTest, AStartedWritebackIsNoFlush) {
  UseDataDirectory("DATA");
  testing_support::CrashHost crash;
  const std::filesystem::path stash = Root().parent_path() / (Root().filename().string() + ".s");
  testing_support::PowerLossHost power(crash, Root(), stash);
  testing_support::FaultHost host(power);
  host.Fail(HostCall::kStartWriteback, EIO);
  const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(6, 3));
  const auto inPieces = [&](const std::function<void(std::string_view)>& put) {
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
      put(std::string_view(bytes).substr(at, 1000));
  };
  platform::FsSettings settings;
  settings.drives['C'] = Root().string();
  for (const data::TempFlush flush : {data::TempFlush::kByCaller, data::TempFlush::kNow}) {
    power.Reset();
    {
      platform::DosFs writing(host, settings);
      data::DataDir dir(writing);
      dir.dataPath = app->dataPath;
      const std::string name = data::WriteTemporary(dir, 9, "temp.$$$", inPieces, flush);
      ASSERT_EQ(name, "temp.$$$");
      // Its name made durable, so that only the content is in question.
      writing.FlushDirectory(dir.DataFile(name));
      writing.CloseAll();
    }
    crash.CloseAll();
    power.Lose(testing_support::PowerLoss::kEverything);
    EXPECT_EQ(ReadHostFile("DATA/TEMP.$$$"), flush == data::TempFlush::kNow ? bytes : "");
  }
}

struct Access {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool operator==(const Access&) const = default;
};

Access AccessOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_mode & 07777, st.st_uid, st.st_gid};
}

// A rewrite made a new file with the writer's umask and group, which locked the others of a
// shared directory out of it.
TEST_F(WholeFileTest, TheNewFileKeepsTheOldOnesModeAndGroup) {
  UseDataDirectory("DATA");
  const std::filesystem::path file = HostFile("DATA/CONTACTS.DAT");
  const mode_t umaskBefore = ::umask(022);
  for (const mode_t mode : {0664, 0640, 0600}) {
    WriteHostFile("DATA/CONTACTS.DAT",
                  testing_support::RecordBytes(testing_support::GenerateContacts(2)));
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    // As root, another user's file in a group of its own: owner and group stay too.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file.c_str(), 4711, 4712), 0);
    }
    const Access before = AccessOf(file);
    const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(3, 7));
    fs->Close(data::PutInPlace(*app, "temp.$$$", data::kContactsFile, bytes));
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), bytes);
    EXPECT_EQ(AccessOf(file), before) << std::oct << mode;
  }
  ::umask(umaskBefore);
}

// The first data file in a directory takes the directory's group, as setgid would give it,
// and the mode that the umask gives.
TEST_F(WholeFileTest, AFirstDataFileTakesTheDirectorysGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a directory another group needs root";
  UseDataDirectory("DATA");
  ASSERT_EQ(::chown(HostFile("DATA").c_str(), 0, 4712), 0);
  const mode_t umaskBefore = ::umask(002);
  data::ContactFile::Open(*app, 1);
  fs->CloseAll();
  fs->Close(data::PutInPlace(*app, "tempkeys.$$$", data::kKeywordsFile, std::string(100, ' ')));
  ::umask(umaskBefore);
  for (const char* name : {"DATA/CONTACTS.DAT", "DATA/KEYWORDS.DAT"}) {
    const Access made = AccessOf(HostFile(name));
    EXPECT_EQ(made.group, 4712u) << name;
    EXPECT_EQ(made.mode, 0664u) << name;
  }
}

}  // namespace
