// The print command in the real program: a phone list to the screen and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class PrintE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir data_;
  TempDir work_;
};

TEST_F(PrintE2e, PhoneListToTheScreenShowsInTheBrowserAndEscReturnsToTheMainScreen) {
  testing_support::WriteFile(
      data_.Path() / "CONTACTS.DAT",
      testing_support::ToBytes({testing_support::Organization('2', "Acme Tools", "555-2000"),
                                testing_support::Person('1', "Smith", "Anna", "555-1234")}));
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor("RECORDS")) << session.Text();
  session.WaitSettled();

  PrintPhoneList(session, 3);  // to the screen
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_TRUE(session.WaitFor("FILE BROWSER")) << session.Text();
  session.WaitSettled();
  const std::vector<std::string> lines = session.Lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind(" All Individuals and Organizations", 0), 0u) << session.Text();
  EXPECT_EQ(lines[1].rfind(" printed: ", 0), 0u) << session.Text();
  EXPECT_EQ(lines[3].rfind(" Acme Tools", 0), 0u) << session.Text();
  EXPECT_NE(lines[3].find("555-2000"), std::string::npos) << session.Text();
  EXPECT_EQ(lines[4].rfind(" Smith", 0), 0u) << session.Text();
  EXPECT_NE(lines[4].find("555-1234"), std::string::npos) << session.Text();

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("KEYWORDS")) << session.Text();
  session.WaitSettled();
  EXPECT_NE(session.Text().find("RECORDS"), std::string::npos) << session.Text();
  EXPECT_EQ(session.Text().find("FILE BROWSER"), std::string::npos) << session.Text();
  EXPECT_FALSE(fs::exists(work_.Path() / "TEMP.$$$")) << "the screen report's file is deleted";
  EXPECT_FALSE(fs::exists(work_.Path() / "temp.$$$"));

  session.SendKeys({"Escape"});
  session.WaitSettled();
  session.SendKeys({"Enter"});
}

}  // namespace
}  // namespace e2e
