// Two copies of the program started at the same instant on one data directory, as two users
// who share it start their address books together: both reach the main screen, every time.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "journey.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

constexpr int kRounds = 20;
constexpr const char* kGroup = "brindlow-e2e";
constexpr const char* kUsers[] = {"brindlow-e2e-a", "brindlow-e2e-b"};

// Both shells wait at a FIFO: opening it for reading blocks until the test opens it for
// writing, which lets both programs go at once. Each shell first says that it is there.
class StartGate {
 public:
  explicit StartGate(const fs::path& directory) : gate_(directory / "gate"), dir_(directory) {
    if (::mkfifo(gate_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + gate_.string());
  }
  ~StartGate() { Close(); }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // What shell number n runs before its program.
  std::string WaitIn(int n) const {
    return "touch " + ShellQuote(Ready(n).string()) + "; : < " + ShellQuote(gate_.string()) + "; ";
  }
  // Once both shells are at the gate: open it. It stays open until Close, so that a shell
  // that reaches it late still passes.
  bool Open(TmuxSession& a, TmuxSession& b) {
    const bool there = a.WaitUntil([&] { return fs::exists(Ready(0)) && fs::exists(Ready(1)); });
    if (!there) return false;
    for (int n : {0, 1}) fs::remove(Ready(n));  // for the next round
    // Both are at their open of the FIFO, or a few instructions before it.
    std::this_thread::sleep_for(Ms(50));
    return b.WaitUntil([&] {
      writer_ = ::open(gate_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return writer_ >= 0;
    });
  }
  void Close() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  fs::path Ready(int n) const { return dir_ / ("ready-" + std::to_string(n)); }
  fs::path gate_;
  fs::path dir_;
  int writer_ = -1;
};

// The main screen with its record count, or the end of the program (a refusal), whichever
// comes first.
bool ReachesMainScreen(TmuxSession& session) {
  session.WaitUntil([&] {
    const std::string text = session.Text();
    return text.find(" RECORDS") != std::string::npos ||
           text.find(kExitMarker) != std::string::npos;
  });
  return session.Text().find(" RECORDS") != std::string::npos;
}

// Both copies, 20 times, each started by its command prefix (empty: as this user).
void StartTogether(const fs::path& data, const fs::path& work, const std::string (&as)[2]) {
  StartGate gate(work);
  int together = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const std::string program = ShellQuote(BRINDLOW_BINARY) + " " + ShellQuote(data.string());
    TmuxSession a(ThenStay(gate.WaitIn(0) + as[0] + program), work);
    TmuxSession b(ThenStay(gate.WaitIn(1) + as[1] + program), work);
    ASSERT_TRUE(gate.Open(a, b)) << a.Text() << b.Text();
    const bool aIn = ReachesMainScreen(a);
    const bool bIn = ReachesMainScreen(b);
    gate.Close();
    EXPECT_TRUE(aIn) << "round " << round << ", the first copy:\n" << a.Text();
    EXPECT_TRUE(bIn) << "round " << round << ", the second copy:\n" << b.Text();
    if (aIn && bIn) ++together;
    if (aIn) Quit(a);
    if (bIn) Quit(b);
  }
  EXPECT_EQ(together, kRounds);
}

// The user name exists, or is made (a plain user in the group, no home, no login).
bool HaveUser(const char* user) {
  if (::getpwnam(user) != nullptr) return true;
  const std::string command = std::string("useradd -M -N -g ") + kGroup + " -s /usr/sbin/nologin " +
                              user + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && ::getpwnam(user) != nullptr;
}

// Runs a command as that user in the shared group, with the group's umask.
std::string AsUser(const char* user) {
  return std::string("umask 002; setpriv --reuid=") + user + " --regid=" + kGroup +
         " --clear-groups env HOME=/ TMPDIR=/tmp ";
}

class TwoStartsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir top_;
};

TEST_F(TwoStartsE2e, TwoCopiesOfOneUserStartedTogetherBothReachTheMainScreen) {
  const fs::path data = top_.MakeDirectory("data");
  StartTogether(data, top_.Path(), {"", ""});
}

TEST_F(TwoStartsE2e, TwoUsersOfOneGroupStartedTogetherBothReachTheMainScreen) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting the copies as two other users needs root";
  if (::getgrnam(kGroup) == nullptr &&
      std::system((std::string("groupadd ") + kGroup + " >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "the group " << kGroup << " cannot be made";
  }
  for (const char* user : kUsers)
    if (!HaveUser(user)) GTEST_SKIP() << "the user " << user << " cannot be made";
  const std::string probe = AsUser(kUsers[0]) + "test -x " + ShellQuote(BRINDLOW_BINARY);
  if (std::system(("sh -c " + ShellQuote(probe)).c_str()) != 0)
    GTEST_SKIP() << "another user cannot run " << BRINDLOW_BINARY;

  // The shared directory: the group's, set-group-id, writable by the group (2775).
  fs::permissions(top_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  const fs::path data = top_.MakeDirectory("data");
  ASSERT_EQ(::chown(data.c_str(), 0, ::getgrnam(kGroup)->gr_gid), 0);
  ASSERT_EQ(::chmod(data.c_str(), 02775), 0);
  StartTogether(data, top_.Path(), {AsUser(kUsers[0]), AsUser(kUsers[1])});
}

}  // namespace
}  // namespace e2e
