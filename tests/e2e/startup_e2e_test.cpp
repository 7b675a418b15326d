// Start and end of the real program in a real terminal.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "journey.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

constexpr const char* kRestoredMarker = "TERMINAL-RESTORED";

// The program in a shell that afterwards says whether the terminal's modes came back as they
// were, and with which status the program ended; the shell then stays, so that the screen it
// left can be read.
std::string Journey(const std::string& arguments) {
  return std::string("before=$(stty -g); ") + ShellQuote(BRINDLOW_BINARY) + " " + arguments +
         "; status=$?; after=$(stty -g); [ \"$before\" = \"$after\" ] && echo " + kRestoredMarker +
         "; echo \"" + kExitMarker + " $status\"; exec sleep 60";
}

std::vector<std::string> NonBlankLines(TmuxSession& session) {
  std::vector<std::string> lines;
  for (auto& line : session.Lines())
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  return lines;
}

// The 80x25 corner of the window, trailing blanks cut.
std::vector<std::string> TopLeftScreen(TmuxSession& session) {
  std::vector<std::string> lines = session.Lines();
  lines.resize(25);
  for (auto& line : lines) {
    // Columns, not bytes: a UTF-8 character is one cell.
    std::size_t cells = 0;
    std::size_t cut = 0;
    while (cut < line.size() && cells < 80) {
      ++cut;
      while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) ++cut;
      ++cells;
    }
    line.resize(cut);
    line.erase(line.find_last_not_of(' ') + 1);
  }
  return lines;
}

// Once the main screen waits for keys, Esc and then Enter confirm that the user wants to quit.
void QuitIfRunning(TmuxSession& session) {
  session.WaitSettled();
  if (session.Text().find(kExitMarker) != std::string::npos) return;
  session.SendKeys({"Escape"});
  session.WaitSettled();
  session.SendKeys({"Enter"});
}

class StartupE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir data_;
  TempDir work_;
};

TEST_F(StartupE2e, FirstStartCreatesTheContactFileAndEndsWithTheTerminalRestored) {
  TmuxSession session(Journey(ShellQuote(data_.Path().string())), work_.Path());
  QuitIfRunning(session);
  ASSERT_TRUE(session.WaitFor(kExitMarker)) << session.Text();

  // The program leaves a cleared screen: the shell's own screen comes back with nothing on it
  // but what the shell wrote afterwards.
  const std::vector<std::string> expected = {kRestoredMarker, std::string(kExitMarker) + " 0"};
  EXPECT_EQ(NonBlankLines(session), expected) << session.Text();

  const fs::path contacts = data_.Path() / "CONTACTS.DAT";
  ASSERT_TRUE(fs::exists(contacts)) << "in " << data_.Path();
  EXPECT_EQ(fs::file_size(contacts), 0u);
}

TEST_F(StartupE2e, AnUnusableDataDirectoryLeavesItsMessageStanding) {
  const fs::path missing = data_.Path() / "no" / "such" / "directory";
  TmuxSession session(Journey(ShellQuote(missing.string())), work_.Path());
  ASSERT_TRUE(session.WaitFor(kExitMarker)) << session.Text();

  const std::string text = session.Text();
  EXPECT_NE(text.find("is not a good path name."), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(kExitMarker) + " 1"), std::string::npos) << text;
  EXPECT_NE(text.find(kRestoredMarker), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(missing));
}

// A running program that is told to stop gives the terminal back before it goes.
TEST_F(StartupE2e, TerminationSignalRestoresTheTerminal) {
  TmuxSession session(Journey(ShellQuote(data_.Path().string())), work_.Path());
  session.WaitSettled();
  if (session.Text().find(kExitMarker) != std::string::npos)
    GTEST_SKIP() << "the program ends by itself right after start-up";
  const int pid = ProgramPid(session);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(session.WaitFor(kExitMarker)) << session.Text();
  const std::string text = session.Text();
  EXPECT_NE(text.find(kRestoredMarker), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(kExitMarker) + " 143"), std::string::npos) << text;
}

// Ctrl+C is a key like any other, which the main screen does not know; Ctrl+Z hands the
// terminal back to the shell until fg, and the key typed right behind fg is not lost; a signal
// sent from outside still ends the program with the terminal restored.
TEST_F(StartupE2e, CtrlCIsAKeyCtrlZSuspendsAndAnOutsideSignalStillEnds) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "job control needs bash";
  TmuxSession session("exec /bin/bash --norc --noprofile -i", work_.Path());
  session.WaitSettled();
  session.Type("before=$(stty -g)");
  session.SendKeys({"Enter"});
  session.Type(ShellQuote(BRINDLOW_BINARY) + " " + ShellQuote(data_.Path().string()));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("<F1> HELP")) << session.Text();
  session.WaitSettled();
  const int pid = ProgramPid(session);
  ASSERT_GT(pid, 0);
  const std::vector<std::string> mainScreen = TopLeftScreen(session);

  session.SendKeys({"C-c"});
  session.WaitSettled(Ms(300));
  EXPECT_EQ(kill(pid, 0), 0) << "Ctrl+C ended the program";
  EXPECT_EQ(TopLeftScreen(session), mainScreen) << session.Text();

  session.SendKeys({"C-z"});
  ASSERT_TRUE(session.WaitFor("Stopped")) << session.Text();
  session.Type("fg");
  session.SendKeys({"Enter", "F1"});
  EXPECT_TRUE(session.WaitFor("General Help")) << session.Text();

  ASSERT_EQ(kill(pid, SIGINT), 0);
  ASSERT_TRUE(session.WaitUntil([&] { return kill(pid, 0) != 0; })) << session.Text();
  session.Type("status=$?; after=$(stty -g); [ \"$before\" = \"$after\" ] && echo " +
               std::string(kRestoredMarker) + "; echo \"" + kExitMarker + " $status\"");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor(std::string(kExitMarker) + " 130")) << session.Text();
  EXPECT_NE(session.Text().find(kRestoredMarker), std::string::npos) << session.Text();
}

// Too small a window gets a note instead of a cut-off screen; back at full size, the screen is
// as it was.
TEST_F(StartupE2e, SmallWindowShowsANoteUntilItGrowsAgain) {
  TmuxSession session(Journey(ShellQuote(data_.Path().string())), work_.Path());
  session.WaitSettled();
  if (session.Text().find(kExitMarker) != std::string::npos)
    GTEST_SKIP() << "the program ends by itself right after start-up";
  const std::vector<std::string> before = TopLeftScreen(session);

  session.Resize(70, 20);
  ASSERT_TRUE(session.WaitFor("needs a terminal of at least 80x25; this one is 70x20"))
      << session.Text();
  // tmux passes a change of size on to the program a quarter of a second late.
  session.Resize(100, 30);
  session.WaitUntil([&] { return TopLeftScreen(session) == before; });
  EXPECT_EQ(TopLeftScreen(session), before) << session.Text();
  EXPECT_EQ(session.Lines().size(), 30u);

  session.Resize(80, 25);
  session.WaitUntil(
      [&] { return session.Lines().size() == 25 && TopLeftScreen(session) == before; });
  QuitIfRunning(session);
  EXPECT_TRUE(session.WaitFor(kExitMarker)) << session.Text();
}

// At 80x24, the size most terminals open at: the note says how to go on, keys typed meanwhile
// act once the screen is back, and Esc at the note ends the program as the quit question does.
TEST_F(StartupE2e, AtEightyByTwentyFourTheNoteSaysHowToGoOnAndEscQuits) {
  TmuxSession session(Journey(ShellQuote(data_.Path().string())), work_.Path());
  session.WaitSettled();
  if (session.Text().find(kExitMarker) != std::string::npos)
    GTEST_SKIP() << "the program ends by itself right after start-up";
  session.Resize(80, 24);
  ASSERT_TRUE(session.WaitFor("Brindlow needs a terminal of at least 80x25; this one is 80x24."))
      << session.Text();
  EXPECT_EQ(Row(session, 1), "Brindlow needs a terminal of at least 80x25; this one is 80x24.");
  EXPECT_EQ(Row(session, 2), "Enlarge the window to at least 80x25, or press Esc to quit.");

  session.SendKeys({"F1"});  // waits behind the note
  session.WaitSettled();
  EXPECT_TRUE(RowHas(session, 2, "or press Esc to quit.")) << "nothing acts unseen";
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitFor("General Help")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  session.WaitSettled();

  session.Resize(80, 24);
  ASSERT_TRUE(session.WaitFor("or press Esc to quit.")) << session.Text();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(kExitMarker)) << session.Text();
  const std::string text = session.Text();
  EXPECT_NE(text.find(std::string(kExitMarker) + " 0"), std::string::npos) << text;
  EXPECT_NE(text.find(kRestoredMarker), std::string::npos) << text;
  EXPECT_EQ(text.find("Enlarge the window"), std::string::npos) << "nothing left standing";
}

// At start, in a window smaller than 80x25, an xterm is asked once to grow to at least 80x25
// (never to shrink), and at the end once to take its own size again; a terminal that would not
// understand the request, or a window large enough, never gets either. script(1) keeps what
// the program wrote to its terminal.
TEST_F(StartupE2e, AnXtermIsAskedToGrowAndGetsItsSizeBack) {
  const struct {
    const char* term;
    int rows;
    int cols;
    const char* request;   // nullptr: none
    const char* giveBack;  // nullptr: none
  } cases[] = {
      {"xterm-256color", 24, 80, "\033[8;25;80t", "\033[8;24;80t"},
      {"xterm-256color", 50, 70, "\033[8;50;80t", "\033[8;50;70t"},
      {"xterm-256color", 25, 80, nullptr, nullptr},
      {"linux", 24, 80, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const std::string name =
        std::string(c.term) + " at " + std::to_string(c.cols) + "x" + std::to_string(c.rows);
    const fs::path log = work_.Path() / "typescript";
    fs::remove(log);
    const std::string program =
        ShellQuote(BRINDLOW_BINARY) + " " + ShellQuote(data_.Path().string());
    TmuxSession session(
        ThenStay("stty rows " + std::to_string(c.rows) + " cols " + std::to_string(c.cols) +
                 "; env -u TMUX TERM=" + c.term + " script -q -O " + ShellQuote(log.string()) +
                 " -c " + ShellQuote(program)),
        work_.Path());
    const bool small = c.rows < 25 || c.cols < 80;
    if (small) {
      ASSERT_TRUE(session.WaitFor("this one is")) << name << "\n" << session.Text();
    } else {
      ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << name << "\n" << session.Text();
      session.WaitSettled();
    }
    session.SendKeys({"Escape"});
    if (!small) {
      ASSERT_TRUE(session.WaitFor("Really Quit (Y/n)")) << session.Text();
      session.Type("y");
    }
    ASSERT_TRUE(session.WaitFor(std::string(kExitMarker) + " 0")) << name << session.Text();
    const std::string written = ReadFile(log);
    // Every size request the program wrote, in order.
    std::vector<std::string> operations;
    const std::regex resize("\x1b\\[8;[0-9]+;[0-9]+t");
    for (auto it = std::sregex_iterator(written.begin(), written.end(), resize);
         it != std::sregex_iterator(); ++it)
      operations.push_back(it->str());
    std::vector<std::string> expected;
    if (c.request != nullptr) expected = {c.request, c.giveBack};
    EXPECT_EQ(operations, expected) << name;
  }
}

}  // namespace
}  // namespace e2e
