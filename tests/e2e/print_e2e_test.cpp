// The print command in the real program: a phone list to the screen and back, and printers
// that never finish.
#include <sys/stat.h>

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
      testing_support::RecordBytes({testing_support::Organization('2', "Acme Tools", "555-2000"),
                                    testing_support::Person('1', "Smith", "Anna", "555-1234")}));
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor("RECORDS")) << session.Text();
  session.WaitSettled();

  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(session, 3));  // to the screen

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
  Quit(session);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

constexpr const char* kNote = "Network file in use - please wait. (ESC = local)";

// A printer that takes nothing (a FIFO that nobody reads): the program gives up after
// BRINDLOW_PRINT_TIMEOUT, says "check your printer", and the keys work again. Which kinds of
// stuck printer time out is for the file layer's test; the test below has a command that reads
// nothing.
TEST_F(PrintE2e, AStuckPrinterEndsInCheckYourPrinterAndTheProgramGoesOn) {
  testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                             testing_support::RecordBytes(testing_support::GenerateContacts(20)));
  const fs::path fifo = work_.Path() / "PRINTER.FIFO";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TmuxSession session(ProgramOn(data_.Path()), work_.Path(),
                      {{"BRINDLOW_LPT1", fifo.string()}, {"BRINDLOW_PRINT_TIMEOUT", "1"}});
  ASSERT_TRUE(session.WaitFor("RECORDS")) << session.Text();
  session.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(session, 0));  // LPT1
  ASSERT_TRUE(session.WaitFor("check your printer")) << session.Text();
  ASSERT_TRUE(session.WaitFor(" 20  RECORDS")) << session.Text();
  Quit(session);
}

// Two users: A's report of 3,000 records goes into a command that reads nothing, while B
// starts on the same directory and waits for the contact file; once A has given up, B is let
// in.
TEST_F(PrintE2e, AStuckPrinterLetsTheContactFileGoForTheOtherUser) {
  testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                             testing_support::RecordBytes(testing_support::GenerateContacts(3000)));
  TmuxSession a(ProgramOn(data_.Path()), work_.Path(),
                {{"BRINDLOW_LPT1", "|sleep 600"}, {"BRINDLOW_PRINT_TIMEOUT", "3"}});
  ASSERT_TRUE(a.WaitFor("RECORDS")) << a.Text();
  a.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(a, 0));

  TempDir bWork;
  TmuxSession b(ProgramOn(data_.Path()), bWork.Path());
  ASSERT_TRUE(b.WaitFor(kNote)) << b.Text();
  ASSERT_TRUE(a.WaitFor("check your printer")) << a.Text();
  ASSERT_TRUE(b.WaitFor(" 3000  RECORDS")) << b.Text();
  EXPECT_EQ(b.Text().find(kNote), std::string::npos) << b.Text();

  ASSERT_TRUE(a.WaitFor(" 3000  RECORDS")) << a.Text();
  Quit(a);
  Quit(b);
}

}  // namespace
}  // namespace e2e
