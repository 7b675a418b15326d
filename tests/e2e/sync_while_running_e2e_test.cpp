// A sync with a vdir while the program runs on the same data directory: the program holds no
// file between pages, so the records the sync brought in show on the next page it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "journey.h"
#include "support/generator.h"
#include "support/temp_dir.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

int Sync(const fs::path& data, const fs::path& vdir) {
  const std::string command = ShellQuote(BRINDLOW_CONVERT_BINARY) + " sync " +
                              ShellQuote(data.string()) + " " + ShellQuote(vdir.string()) +
                              " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// The one card in vdir that holds text.
fs::path CardHolding(const fs::path& vdir, const std::string& text) {
  fs::path found;
  for (const auto& entry : fs::directory_iterator(vdir))
    if (ReadFile(entry.path()).find(text) != std::string::npos) found = entry.path();
  return found;
}

TEST(SyncWhileRunningE2e, TheNextPageShowsACardAddedAndOneEditedInTheVdir) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data;
  TempDir vdir;
  TempDir work;
  testing_support::WriteFile(
      data.Path() / "CONTACTS.DAT",
      testing_support::RecordBytes({testing_support::Person('1', "Able", "Ann", "555-1000"),
                                    testing_support::Person('1', "Moss", "Bo", "555-2000")}));
  testing_support::WriteFile(data.Path() / "KEYWORDS.DAT", "");
  ASSERT_EQ(Sync(data.Path(), vdir.Path()), 0) << "first sync";

  TmuxSession session(ProgramOn(data.Path()), work.Path());
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  session.WaitSettled();

  // As a phone would, through vdirsyncer: a new card, and a new number on Bo's.
  testing_support::WriteFile(vdir.Path() / "phone-made.vcf",
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-made\r\nN:Cole;Cy;;;\r\n"
                             "FN:Cy Cole\r\nTEL;TYPE=CELL:555-3000\r\nEND:VCARD\r\n");
  const fs::path bo = CardHolding(vdir.Path(), "555-2000");
  ASSERT_FALSE(bo.empty()) << "Bo's card";
  std::string card = ReadFile(bo);
  card.replace(card.find("555-2000"), 8, "555-2999");
  testing_support::WriteFile(bo, card);
  ASSERT_EQ(Sync(data.Path(), vdir.Path()), 0) << "sync while the program runs";

  // Still the page drawn before the sync; Page Up draws the first page again from the file.
  // (Page Down past the end stops at the count of the last full drawing, which is older.)
  EXPECT_EQ(session.Text().find("Cole"), std::string::npos) << session.Text();
  session.SendKeys({"PPage"});
  ASSERT_TRUE(session.WaitFor(" 3  RECORDS")) << session.Text();
  session.WaitSettled();
  const std::string screen = session.Text();
  EXPECT_NE(screen.find("Cole"), std::string::npos) << screen;
  EXPECT_NE(screen.find("555-3000"), std::string::npos) << screen;
  EXPECT_NE(screen.find("555-2999"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("555-2000"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Moss"), std::string::npos) << screen;
  Quit(session);
}

}  // namespace
}  // namespace e2e
