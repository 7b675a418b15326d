// Two users on one data directory: while another process holds the contact file, the program
// waits behind its note and goes on the moment the file is free; Esc switches to the current
// directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "journey.h"
#include "support/foreign_lock.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNote = "Network file in use - please wait. (ESC = local)";

class SharedFileE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                               testing_support::RecordBytes(testing_support::GenerateContacts(12)));
    testing_support::WriteFile(data_.Path() / "KEYWORDS.DAT", "");
  }
  TempDir data_;
  TempDir work_;
};

TEST_F(SharedFileE2e, WaitsWhileAnotherProcessHoldsTheFile) {
  testing_support::ForeignLock other((data_.Path() / "CONTACTS.DAT").string(),
                                     platform::LockKind::kWrite);
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(kNote)) << session.Text();
  EXPECT_EQ(session.Text().find("RECORDS"), std::string::npos);
  other.Release();
  ASSERT_TRUE(session.WaitFor(" 12  RECORDS")) << session.Text();
  Quit(session);
}

// A key typed while the start waits for the file is not lost: it acts on the main screen.
TEST_F(SharedFileE2e, AKeyTypedDuringTheWaitActsOnceTheListIsThere) {
  testing_support::ForeignLock other((data_.Path() / "CONTACTS.DAT").string(),
                                     platform::LockKind::kWrite);
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(kNote)) << session.Text();
  session.SendKeys({"F5"});
  // The wait looks at the keyboard every few milliseconds: by now it has taken the key.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(session.Text().find(kNote) != std::string::npos) << session.Text();
  other.Release();
  ASSERT_TRUE(session.WaitFor(" DONE! ", std::chrono::milliseconds(20000))) << session.Text();
  ASSERT_TRUE(session.WaitFor(" 12  RECORDS")) << session.Text();
  Quit(session);
}

TEST_F(SharedFileE2e, EscInTheNoteSwitchesToTheCurrentDirectory) {
  testing_support::ForeignLock other((data_.Path() / "CONTACTS.DAT").string(),
                                     platform::LockKind::kWrite);
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(kNote)) << session.Text();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  EXPECT_TRUE(fs::exists(work_.Path() / "CONTACTS.DAT"));
  Quit(session);
}

}  // namespace
}  // namespace e2e
