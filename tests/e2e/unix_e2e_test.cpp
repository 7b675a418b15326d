// The program as a Unix program: built and started by `make run`, packaged, and installed from
// the package into another root.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "journey.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(BRINDLOW_BINARY).parent_path();

// A shell command's standard output and exit status (its standard error joins the output).
struct Ran {
  std::string output;
  int status = -1;
};
Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    ran.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::string Make(const std::string& targetAndVariables) {
  return "make -C " + ShellQuote(BRINDLOW_SOURCE_DIR) + " --no-print-directory " +
         targetAndVariables + " BUILD=" + ShellQuote(kBuild.string());
}

TEST(UnixE2e, MakeRunTakesADataDirectoryAsItIsAndSaysNothingWhenNothingChanged) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const Ran quiet = Shell(Make("program"));
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output, "") << "a build with nothing to do is silent";

  // Blanks; then what a shell would take for quoting, a variable, commands and a comment (the
  // status line shows the end of a long path).
  const struct {
    std::string name;
    std::string shown;  // on the status line
  } cases[] = {
      {"my contacts", "MY CONTACTS\\"},
      {"say \"hi\" 'n' $5 $(touch ran) `touch ran`; touch ran & #x",
       "`TOUCH RAN`; TOUCH RAN & #X\\"},
  };
  for (const auto& c : cases) {
    TempDir place;
    const fs::path data = place.Path() / c.name;
    TmuxSession session(ThenStay(Make("run DATA=" + ShellQuote(data.string()))), place.Path());
    ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << c.name << "\n" << session.Text();
    EXPECT_TRUE(RowHas(session, 24, c.shown)) << session.Text();
    EXPECT_TRUE(fs::is_directory(data)) << c.name << ": made, in one piece";
    EXPECT_TRUE(fs::exists(data / "CONTACTS.DAT")) << c.name;
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(place.Path()))
      made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{c.name}) << "nothing split off, nothing run";
    EXPECT_FALSE(fs::exists(fs::path(BRINDLOW_SOURCE_DIR) / "ran")) << "make's own directory";
    Quit(session);
  }
}

// `make package`, in the build directory that the install test builds in too.
const fs::path kPackageBuild = BRINDLOW_DIST_BUILD;
const fs::path kPackage = kPackageBuild / "brindlow_1.3_amd64.deb";

Ran MakePackage() {
  return Shell(Make("package PACKAGE_BUILD=" + ShellQuote(kPackageBuild.string())));
}

TEST(UnixE2e, TheDebianPackageHoldsTheProgramsAloneAndIsLintianClean) {
  const Ran made = MakePackage();
  ASSERT_EQ(made.status, 0) << made.output;
  ASSERT_TRUE(fs::exists(kPackage)) << made.output;
  for (const char* built : {"brindlow", "brindlow-convert"})
    EXPECT_TRUE(fs::exists(kPackageBuild / built)) << built;
  for (const char* notBuilt : {"brindlow_tests", "brindlow_e2e", "resort_bench"})
    EXPECT_FALSE(fs::exists(kPackageBuild / notBuilt)) << notBuilt << " is no part of a package";

  const Ran contents = Shell("dpkg-deb -c " + ShellQuote(kPackage.string()));
  for (const char* file :
       {"./usr/share/man/man1/brindlow.1.gz", "./usr/share/man/man1/brindlow-convert.1.gz",
        "./usr/share/doc/brindlow/copyright", "./usr/share/doc/brindlow/changelog.gz"})
    EXPECT_NE(contents.output.find(file), std::string::npos) << file << "\n" << contents.output;

  if (Shell("command -v lintian").status != 0) GTEST_SKIP() << "lintian is not installed";
  // Errors and warnings both; its notes (information, pedantic) are left to taste.
  const Ran lintian = Shell("lintian --fail-on error,warning " + ShellQuote(kPackage.string()));
  EXPECT_EQ(lintian.status, 0) << lintian.output;
  EXPECT_EQ(lintian.output.find("\nE: "), std::string::npos) << lintian.output;
}

TEST(UnixE2e, TheDebianPackageInstalledIntoAScratchRootRunsFromAnywhere) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const Ran made = MakePackage();
  ASSERT_EQ(made.status, 0) << made.output;
  const fs::path package = kPackage;
  ASSERT_TRUE(fs::exists(package)) << made.output;

  const Ran depends = Shell("dpkg-deb -f " + ShellQuote(package.string()) + " Depends");
  for (const char* library : {"libc6", "libncursesw6", "libtinfo6", "libstdc++6"})
    EXPECT_NE(depends.output.find(library), std::string::npos) << depends.output;

  TempDir root;
  const Ran unpacked =
      Shell("dpkg -x " + ShellQuote(package.string()) + " " + ShellQuote(root.Path().string()));
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  const fs::path program = root.Path() / "usr/bin/brindlow";
  const Ran version = Shell(ShellQuote(program.string()) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "brindlow 1.3\n");
  EXPECT_TRUE(fs::exists(root.Path() / "usr/share/man/man1/brindlow.1.gz"));

  // From / on an empty data directory: the manual comes from the package's share/brindlow.
  TempDir data;
  TmuxSession session(ProgramOn(data.Path(), program), "/");
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"F1"});
  ASSERT_TRUE(session.WaitFor("General Help")) << session.Text();
  session.WaitSettled();
  session.Type("M");
  ASSERT_TRUE(session.WaitFor("USER MANUAL")) << session.Text();
  EXPECT_TRUE(RowHas(session, 25, "FILE BROWSER")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("General Help")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Escape"});  // the help page back to the main screen
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  Quit(session);
}

}  // namespace
}  // namespace e2e
