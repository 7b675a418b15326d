// The program's arguments and the terminals it refuses: each is settled before the terminal
// is touched, so standard output stays empty and the message is on standard error alone.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "journey.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Ran {
  std::string out;
  std::string err;
  int status = -1;
};

// The program with these arguments (already quoted for the shell), its standard input empty,
// standard output and standard error kept apart.
Ran RunProgram(const std::string& environment, const std::string& arguments, const TempDir& place) {
  const fs::path errFile = place.Path() / "stderr";
  const std::string command = "cd " + ShellQuote(place.Path().string()) + " && env " + environment +
                              " " + ShellQuote(BRINDLOW_BINARY) + " " + arguments +
                              " </dev/null 2>" + ShellQuote(errFile.string());
  Ran ran;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    ran.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.err = ReadFile(errFile);
  return ran;
}

TEST(CommandLineE2e, OptionsAreAnsweredAndUnknownOnesRefusedWithoutTheScreen) {
  TempDir place;
  const std::string usage = "Usage: brindlow [-h | --help] [-V | --version] [--] [DIRECTORY]";
  const std::string hint = "(a directory whose name begins with \"-\" is given after --)\n";
  const struct {
    const char* arguments;
    int status;
    const char* outStart;  // the start of standard output
    std::string err;
  } cases[] = {
      {"-h", 0, "Usage: brindlow [-h", ""},
      {"--help", 0, "Usage: brindlow [-h", ""},
      {"-V", 0, "brindlow 1.3\n", ""},
      {"--version", 0, "brindlow 1.3\n", ""},
      {"-v", 2, "", "brindlow: unknown option '-v'\n" + usage + "\n" + hint},
      {"--bogus", 2, "", "brindlow: unknown option '--bogus'\n" + usage + "\n" + hint},
      {"data -x", 2, "", "brindlow: unknown option '-x'\n" + usage + "\n" + hint},
  };
  for (const auto& c : cases) {
    const Ran ran = RunProgram("TERM=xterm", c.arguments, place);
    EXPECT_EQ(ran.status, c.status) << c.arguments;
    EXPECT_TRUE(ran.out.starts_with(c.outStart)) << c.arguments << ": " << ran.out;
    EXPECT_EQ(ran.err, c.err) << c.arguments;
  }
  EXPECT_FALSE(fs::exists(place.Path() / "CONTACTS.DAT")) << "no data directory was used";
}

TEST(CommandLineE2e, ADirectoryWhoseNameBeginsWithADashFollowsTheDoubleDash) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir place;
  fs::create_directory(place.Path() / "-h");
  TmuxSession session(ThenStay(ShellQuote(BRINDLOW_BINARY) + " -- -h"), place.Path());
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  EXPECT_TRUE(RowHas(session, 24, "\\-H\\")) << session.Text();
  EXPECT_TRUE(fs::exists(place.Path() / "-h" / "CONTACTS.DAT"));
  Quit(session);
}

// A terminal without cursor addressing would show nothing and take keys blind.
TEST(CommandLineE2e, ATerminalThatCannotAddressTheCursorIsRefusedLikeAnUnknownOne) {
  TempDir place;
  for (const char* term : {"dumb", "no-such-terminal-anywhere"}) {
    const Ran ran = RunProgram(std::string("TERM=") + term, ".", place);
    EXPECT_EQ(ran.status, 1) << term;
    EXPECT_EQ(ran.out, "") << term << ": nothing sent to the terminal";
    EXPECT_EQ(ran.err, std::string("brindlow: cannot use the terminal \"") + term + "\"\n");
  }
  EXPECT_FALSE(fs::exists(place.Path() / "CONTACTS.DAT"));
}

// Alt with a digit, as a terminal sends it (Esc and the digit at once), is that function key.
TEST(CommandLineE2e, AltWithADigitIsAFunctionKey) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir place;
  TmuxSession session(ProgramOn(place.Path()), place.Path());
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"M-1"});
  ASSERT_TRUE(session.WaitFor("General Help")) << "Alt+1 is F1\n" << session.Text();
  session.Type("x");
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"M-9"});
  ASSERT_TRUE(session.WaitFor("change this? (y/N)")) << "Alt+9 is F9\n" << session.Text();
  session.Type("n");
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  Quit(session);
}

}  // namespace
}  // namespace e2e
