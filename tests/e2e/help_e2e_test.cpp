// The help page and the manual in the browser, in the real program in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "journey.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHelpTitle = " Brindlow 1.3 - General Help ";

// A text of blanks only, or an empty one, comes back empty: find_last_not_of gives npos, npos + 1
// wraps to 0, and erase(0) drops everything.
std::string RightTrimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Trimmed because the screen rows they are compared with have their trailing blanks cut. A file
// that cannot be opened gives an empty vector, so callers check the size before they index.
std::vector<std::string> FileLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(RightTrimmed(line));
  return lines;
}

// Rows 2 to 23 show the text lines first to first + 21.
bool WindowShows(TmuxSession& session, const std::vector<std::string>& text, std::size_t first) {
  auto lines = session.Lines();
  // A capture with too few rows counts as not showing the window, so a caller inside WaitUntil
  // simply polls again.
  if (lines.size() < 23) return false;
  // Row r sits at lines[r - 1] and must equal text[first + r - 2]: with first = 23, row 2 is
  // text[23] and row 23 is text[44]. The text therefore needs at least first + 22 lines.
  for (std::size_t row = 2; row <= 23; ++row)
    if (lines[row - 1] != text[first + row - 2]) return false;
  return true;
}

TEST(HelpE2e, ManualFromTheHelpPageAndBackToTheMainScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data;
  TempDir work;
  // The manual of the checkout, in the directory the program starts from.
  const fs::path manual = work.Path() / "BRINDLOW.MAN";
  fs::copy_file(fs::path(BRINDLOW_SOURCE_DIR) / "BRINDLOW.MAN", manual);
  const std::vector<std::string> text = FileLines(manual);
  ASSERT_GT(text.size(), 46u) << "the manual should fill more than two pages";
  // Were the two pages equal, the wait after PgDn would succeed on the first page and prove
  // nothing.
  ASSERT_NE(std::vector(text.begin() + 1, text.begin() + 23),
            std::vector(text.begin() + 23, text.begin() + 45));

  TempDir tmp;
  // A TMPDIR of its own keeps other running copies out of the count: PrivateFileIn holds only when
  // exactly one private directory is there.
  TmuxSession session(ProgramOn(data.Path()), work.Path(), {{"TMPDIR", tmp.Path().string()}});
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  session.WaitSettled();

  session.SendKeys({"F1"});
  ASSERT_TRUE(session.WaitFor(kHelpTitle)) << session.Text();
  session.WaitSettled();

  session.Type("M");
  ASSERT_TRUE(session.WaitUntil([&] { return Row(session, 1) == text[0]; })) << session.Text();
  session.WaitSettled();
  EXPECT_TRUE(WindowShows(session, text, 1)) << "text lines 1 to 22\n" << session.Text();
  EXPECT_NE(Row(session, 25).find("FILE BROWSER"), std::string::npos) << session.Text();
  EXPECT_TRUE(PrivateFileIn(tmp.Path(), "TEMPTEXT.$$$")) << "the line copy while it browses";
  EXPECT_FALSE(fs::exists(work.Path() / "TEMPTEXT.$$$")) << "not in the current directory";

  // The next page: text lines 23 to 44.
  session.SendKeys({"NPage"});
  ASSERT_TRUE(session.WaitUntil([&] { return WindowShows(session, text, 23); })) << session.Text();
  EXPECT_EQ(Row(session, 1), text[0]) << "the title stays";

  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(kHelpTitle)) << session.Text();
  session.WaitSettled();
  EXPECT_FALSE(PrivateFileIn(tmp.Path(), "TEMPTEXT.$$$"));

  session.SendKeys({"Escape"});
  // Both conditions are needed: the main screen's key line must be back and the help title gone
  // from the whole screen.
  ASSERT_TRUE(session.WaitUntil([&] {
    return Row(session, 1).find("<ESC> QUIT") != std::string::npos &&
           session.Text().find(kHelpTitle) == std::string::npos;
  })) << session.Text();
  session.WaitSettled();
  EXPECT_NE(session.Text().find(" 0  RECORDS"), std::string::npos) << session.Text();
  Quit(session);
}

TEST(HelpE2e, TheBuiltProgramReadsTheTextsOfItsSourceTreeFromAnyDirectory) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data;
  TempDir elsewhere;  // no texts here, and the build directory holds none
  const std::vector<std::string> manual = FileLines(fs::path(BRINDLOW_SOURCE_DIR) / "BRINDLOW.MAN");
  const std::vector<std::string> about = FileLines(fs::path(BRINDLOW_SOURCE_DIR) / "ABOUT_BW.TXT");
  // Guards text[0] in the loop below, which a missing file would leave without an element.
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(about.empty());
  TmuxSession session(ProgramOn(data.Path()), elsewhere.Path());
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  session.WaitSettled();
  // Each round starts and ends at the main screen, so the second F1 finds the same state as the
  // first.
  for (const auto& [key, text] : {std::pair{"M", manual}, std::pair{"A", about}}) {
    session.SendKeys({"F1"});
    ASSERT_TRUE(session.WaitFor(kHelpTitle)) << session.Text();
    session.WaitSettled();
    session.Type(key);
    // Only the first line is compared, enough to tell that the text was found and opened.
    ASSERT_TRUE(session.WaitUntil([&] { return Row(session, 1) == text[0]; })) << key << "\n"
                                                                               << session.Text();
    session.WaitSettled();
    session.SendKeys({"Escape"});
    ASSERT_TRUE(session.WaitFor(kHelpTitle)) << session.Text();
    session.WaitSettled();
    session.SendKeys({"Escape"});
    ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
    session.WaitSettled();
  }
  Quit(session);
}

}  // namespace
}  // namespace e2e
