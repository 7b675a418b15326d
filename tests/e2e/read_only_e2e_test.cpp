// A colleague's data directory that this user may read but not write: browsed, searched and
// printed to the screen; a new entry is refused with its message, and nothing there changes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::Organization;

std::map<std::string, std::string> Files(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory))
    files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

TEST(ReadOnlyE2e, BrowseSearchPrintAndARefusedNewEntry) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir place;
  const fs::path data = place.Path() / "colleague";
  fs::create_directories(data);
  data::ContactRecord member = Organization('2', "Chess Club", "555-0200");
  data::SetField(member.keyword1, "CLUB");
  testing_support::WriteFile(
      data / "CONTACTS.DAT",
      testing_support::RecordBytes({Organization('2', "Acme", "555-0100"), member}));
  testing_support::WriteFile(data / "KEYWORDS.DAT", Padded("CLUB"));
  ::chmod((data / "CONTACTS.DAT").c_str(), 0644);
  ::chmod((data / "KEYWORDS.DAT").c_str(), 0644);
  ::chmod(data.c_str(), 0555);
  ::chmod(place.Path().c_str(), 0755);
  const auto before = Files(data);

  // Root may write anywhere: the program runs as a plain user then.
  std::string program = ShellQuote(BRINDLOW_BINARY) + " " + ShellQuote(data.string());
  if (::geteuid() == 0) {
    if (std::system("runuser -u nobody -- true") != 0)
      GTEST_SKIP() << "running as root, and runuser cannot start the plain user nobody";
    program = "runuser -u nobody -- env TMPDIR=/tmp " + program;
  }
  TmuxSession session(ThenStay(program), "/tmp");
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  EXPECT_TRUE(RowHas(session, 24, "(READ ONLY)")) << session.Text();
  EXPECT_TRUE(RowHas(session, 3, "Acme")) << session.Text();
  session.WaitSettled();

  // Browse: the second record in full.
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("555-0200")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  session.WaitSettled();

  // Search by keyword.
  session.SendKeys({"F8"});
  ASSERT_TRUE(session.WaitFor(" SELECT KEYWORD ")) << session.Text();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor(" 1  ENTRIES CONTAIN THE KEYWORD -> CLUB")) << session.Text();
  EXPECT_TRUE(RowHas(session, 3, "Chess Club")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  session.WaitSettled();

  // A phone list on the screen.
  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(session, 3));
  ASSERT_TRUE(session.WaitFor("FILE BROWSER")) << session.Text();
  EXPECT_NE(session.Text().find("Chess Club"), std::string::npos) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  session.WaitSettled();

  // A new entry is refused before it asks anything.
  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("Path/File access error - files are read-only")) << session.Text();
  ASSERT_TRUE(session.WaitFor(" 2  RECORDS")) << session.Text();
  Quit(session);
  ASSERT_TRUE(session.WaitFor(std::string(kExitMarker) + " 0")) << session.Text();

  EXPECT_EQ(Files(data), before) << "nothing changed, nothing made";
  ::chmod(data.c_str(), 0755);
}

}  // namespace
}  // namespace e2e
