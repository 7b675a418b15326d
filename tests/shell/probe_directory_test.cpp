// The check of a data directory while other users check the same one at the same instant,
// and the failures that still refuse a directory.
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host.h"
#include "shell/startup.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/foreign_lock.h"

namespace {

using testing_support::FaultHost;
using testing_support::HostCall;
using testing_support::OtherUser;

class ProbeDirectoryTest : public testing_support::AppFixture {
 protected:
  ProbeDirectoryTest() {
    UseDataDirectory("DATA");
    MapFloppy(host);
  }
  // The file layer goes before the host it stands on.
  ~ProbeDirectoryTest() override {
    app.reset();
    fs.reset();
  }
  // Whether the start-up check lets C:\DATA\ through.
  bool StartAccepts() {
    try {
      shell::CheckDataPath(*app, "C:\\DATA\\");
      return true;
    } catch (const shell::ProgramEnd&) {
      return false;
    }
  }
  // F9 from C:\KEEP\ to C:\DATA\ on those keys; the path it then stands on.
  std::string PathAfterF9(std::string_view keys) {
    terminal.Type(keys);
    std::string path = "C:\\KEEP\\";
    shell::ChangeDataPath(*app, path);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    return path;
  }
  // Taken: asked again, and no. Refused: Enter, the current directory, asked again, and no.
  static constexpr std::string_view kF9Taken = "yc:\\data\rn";
  static constexpr std::string_view kF9Refused = "yc:\\data\r\rn";
  std::vector<std::string> FilesInData() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
      names.push_back(entry.path().filename().string());
    return names;
  }
  FaultHost host;
};

TEST_F(ProbeDirectoryTest, TwoCopiesCheckingOneDirectoryTogetherAreNeverRefused) {
  constexpr int kChecks = 300;
  // Two copies of the program, as two users on one shared directory, while a third party
  // keeps leaving a "deleteme.$$$" behind for both to tidy away at once.
  OtherUser first(Root()), second(Root());
  std::atomic<bool> checking = true;
  std::latch start(3);
  struct Outcome {
    int refused = 0;
    std::string message;
  };
  Outcome outcomes[2];
  auto check = [&](OtherUser& user, Outcome& outcome) {
    start.arrive_and_wait();
    for (int i = 0; i < kChecks; ++i) {
      try {
        shell::CheckDataPath(user.app, user.app.dataPath);
      } catch (const shell::ProgramEnd&) {
        if (outcome.refused++ == 0) {
          outcome.message = user.screen.Text(1, 1, 80);
          outcome.message.erase(outcome.message.find_last_not_of('\0') + 1);
        }
      }
    }
  };
  std::thread planter([&] {
    start.arrive_and_wait();
    while (checking) std::ofstream(HostFile("DATA/DELETEME.$$$")) << "left";
  });
  std::thread a(check, std::ref(first), std::ref(outcomes[0]));
  std::thread b(check, std::ref(second), std::ref(outcomes[1]));
  a.join();
  b.join();
  checking = false;
  planter.join();

  for (const Outcome& outcome : outcomes)
    EXPECT_EQ(outcome.refused, 0) << "first refusal: " << outcome.message;
  std::filesystem::remove(HostFile("DATA/DELETEME.$$$"));
  EXPECT_EQ(FilesInData(), std::vector<std::string>{}) << "a check left its file behind";
}

TEST_F(ProbeDirectoryTest, ALeftoverThatAnotherCopyHoldsOrDeletesFirstRefusesNothing) {
  // Held: another copy checks with that name at this instant, and it stays its own.
  WriteHostFile("DATA/DELETEME.$$$", "theirs");
  {
    testing_support::ForeignLock theirs(HostFile("DATA/DELETEME.$$$").string(),
                                        platform::LockKind::kWrite);
    EXPECT_TRUE(StartAccepts());
    EXPECT_EQ(PathAfterF9(kF9Taken), "C:\\DATA\\");
    EXPECT_EQ(ReadHostFile("DATA/DELETEME.$$$"), "theirs");
  }
  // Deleted by another copy between this one's look and its delete.
  host.Fail(HostCall::kUnlink, ENOENT, "DELETEME");
  EXPECT_TRUE(StartAccepts());
  EXPECT_EQ(PathAfterF9(kF9Taken), "C:\\DATA\\");
  host.Heal();
  EXPECT_TRUE(StartAccepts());
  EXPECT_EQ(FilesInData(), std::vector<std::string>{}) << "the leftover goes once it is free";
}

TEST_F(ProbeDirectoryTest, ADirectoryThatCannotBeWrittenIsStillRefused) {
  const struct {
    const char* what;
    HostCall call;
    int error;
    const char* message;
  } cases[] = {
      {"no right to create", HostCall::kOpenForWriting, EACCES, "Path/File access error"},
      {"a full disk", HostCall::kOpenForWriting, ENOSPC, "Disk full"},
      {"no right to delete", HostCall::kUnlink, EPERM, "Path/File access error"},
  };
  for (const auto& c : cases) {
    host.Fail(c.call, c.error, "/DATA/");
    screen.Cls();
    EXPECT_FALSE(StartAccepts()) << c.what;
    const std::string first = std::string("DOS error: ") + c.message;
    const std::string second = "C:\\DATA\\ is not a good path name. Try again.";
    EXPECT_EQ(RowText(1, 1, static_cast<int>(first.size()) + 1), first + " ") << c.what;
    EXPECT_EQ(RowText(2, 1, static_cast<int>(second.size()) + 1), second + " ") << c.what;
    EXPECT_EQ(PathAfterF9(kF9Refused), "C:\\WORK\\") << c.what;
    host.Heal();
    for (const std::string& name : FilesInData()) std::filesystem::remove(HostFile("DATA") / name);
  }
}

}  // namespace
