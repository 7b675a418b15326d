// Every way of naming the data directory ends in one DOS form on the status line and on the F9
// screen, and the files go to the very directory named, whatever its name.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/key.h"
#include "shell/startup.h"
#include "support/app_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

struct Case {
  const char* name;
  std::string tail;         // the command tail, host bytes (UTF-8)
  std::string typed;        // typed at F9, PC bytes; <C> stands for the DOS form of C:'s root
  const char* hostDir;      // made below C:, UTF-8
  std::string shownBelowC;  // the DOS form after the drive root, PC bytes
  char drive = 'C';
};

// What the program wrote on screens while it ran: row 24 of the first main screen, row 1 of the
// last F9 screen, row 24 of the last main screen.
struct Seen {
  std::string firstStatus;
  std::string f9;
  std::string lastStatus;
};

Seen Run(testing_support::AppFixture& fixture, platform::ScriptedTerminal& terminal, app::App& app,
         const Case& c) {
  terminal.KeepSnapshots(true);
  const std::size_t before = terminal.Snapshots().size();
  terminal.Add(keys::F(9));
  terminal.Type("y" + c.typed + "\r" + "n");
  terminal.Add({keys::kEsc, keys::kEnter});
  // As main hands the command tail over: in the PC character set where it can be.
  try {
    EXPECT_EQ(shell::RunBrindlow(app, platform::HostPathToCodePage(c.tail)), 0) << c.name;
  } catch (const shell::ProgramEnd&) {
    ADD_FAILURE() << c.name << ": " << app.screen.Text(1) << "\n" << app.screen.Text(2);
  }
  (void)fixture;
  Seen seen;
  const auto& shots = terminal.Snapshots();
  for (std::size_t i = before; i < shots.size(); ++i) {
    const platform::Screen& shot = shots[i];
    const std::string row1 = shot.Text(1);
    if (row1.starts_with("using data files -> ")) seen.f9 = row1;
    if (shot.Text(24).find("DIRECTORY ->  ") != std::string::npos) {
      if (seen.firstStatus.empty()) seen.firstStatus = shot.Text(24);
      seen.lastStatus = shot.Text(24);
    }
  }
  terminal.KeepSnapshots(false);
  return seen;
}

std::string Trimmed(std::string text) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Cases that hold whatever C: stands for; the current directory is C:\WORK.
std::vector<Case> Cases() {
  return {
      {"relative, trailing slash", "data/", "data/", "WORK/DATA", "WORK\\DATA\\"},
      {"dot", "./data", ".\\data", "WORK/DATA", "WORK\\DATA\\"},
      {"dot dot and E acute", "../x/caf\xC3\xA9", "..\\x\\caf\x82", "X/caf\xC3\xA9",
       "X\\CAF\x90\\"},
      {"dot dot", "sub/../../x", ".\\sub\\..\\..\\x", "X", "X\\"},
      {"blanks", "a b/my c", "a b\\my c", "WORK/a b/my c", "WORK\\A B\\MY C\\"},
      {"E acute in place", "caf\xC3\xA9", "caf\x82", "WORK/caf\xC3\xA9", "WORK\\CAF\x90\\"},
      {"Cyrillic", "\xD0\x9A\xD0\xBE\xD0\xBD\xD1\x82\xD0\xB0\xD0\xBA\xD1\x82\xD1\x8B",
       "c:<C>work\\????????",
       "WORK/\xD0\x9A\xD0\xBE\xD0\xBD\xD1\x82\xD0\xB0\xD0\xBA\xD1\x82\xD1\x8B", "WORK\\????????\\"},
      {"Greek", "\xCE\x95\xCF\x80\xCE\xB1\xCF\x86\xCE\xAD\xCF\x82", "C:<C>WORK\\??????\\",
       "WORK/\xCE\x95\xCF\x80\xCE\xB1\xCF\x86\xCE\xAD\xCF\x82", "WORK\\??????\\"},
      {"CJK", "../\xE9\x80\xA3\xE7\xB5\xA1\xE5\x85\x88/sub", "c:<C>???\\sub",
       "\xE9\x80\xA3\xE7\xB5\xA1\xE5\x85\x88/sub", "???\\SUB\\"},
  };
}

void Check(testing_support::AppFixture& fixture, platform::ScriptedTerminal& terminal,
           app::App& app, const fs::path& cRoot, const std::string& cShown, const Case& c) {
  fs::create_directories(cRoot / c.hostDir);
  const std::string shown = std::string(1, c.drive) + ":" + cShown + c.shownBelowC;
  Case run = c;
  if (const auto at = run.typed.find("<C>"); at != std::string::npos)
    run.typed.replace(at, 3, cShown);
  const Seen seen = Run(fixture, terminal, app, run);
  ASSERT_GT(seen.firstStatus.size(), 3u) << c.name;
  ASSERT_GT(seen.lastStatus.size(), 3u) << c.name;
  EXPECT_EQ(Trimmed(seen.firstStatus.substr(3)), " 0  RECORDS \x04 <F9> DIRECTORY ->  " + shown)
      << c.name;
  EXPECT_EQ(Trimmed(seen.f9), "using data files -> " + shown + "*.DAT") << c.name;
  EXPECT_EQ(Trimmed(seen.lastStatus.substr(3)), " 0  RECORDS \x04 <F9> DIRECTORY ->  " + shown)
      << c.name;
  EXPECT_EQ(app.dataPath, shown) << c.name;
  // The files are in the directory named, under its own host bytes.
  EXPECT_TRUE(fs::exists(cRoot / c.hostDir / "CONTACTS.DAT")) << c.name;
  EXPECT_TRUE(fs::exists(cRoot / c.hostDir / "KEYWORDS.DAT")) << c.name;
  fs::remove(cRoot / c.hostDir / "CONTACTS.DAT");
  fs::remove(cRoot / c.hostDir / "KEYWORDS.DAT");
}

class DataPathFormsTest : public testing_support::AppFixture {};

// BRINDLOW_DRIVE_C set: C: is the fixture's drive.
TEST_F(DataPathFormsTest, WithDriveCMapped) {
  MapFloppy();
  std::vector<Case> cases = Cases();
  const std::string root = Root().string();
  cases.push_back({"host path", root + "/WORK/hostdata/", root + "/WORK/hostdata", "WORK/hostdata",
                   "WORK\\HOSTDATA\\"});
  // Beside DATA, its own spelling is what leads to data.
  cases.push_back({"host path, another in upper case", root + "/WORK/data", root + "/WORK/data",
                   "WORK/data", "WORK\\data\\"});
  // ".." at the root of a drive stays there.
  cases.push_back({"dot dot beyond the root", "../../x", "..\\..\\x", "X", "X\\"});
  // A path no drive holds is a DOS path on the current drive.
  cases.push_back({"slashes on C:", "/work/data", "C:/work/data", "WORK/DATA", "WORK\\DATA\\"});
  cases.push_back({"mapped drive", root + "/FLOPPY/data", "a:data", "data", "DATA\\", 'A'});
  for (const Case& c : cases) {
    // A: holds its own directory, not a part of C:.
    Check(*this, terminal, *app, c.drive == 'A' ? HostFile("FLOPPY") : Root(), "\\", c);
  }
  EXPECT_FALSE(fs::exists(HostFile("WORK/????????"))) << "no directory of the shown name";
}

// BRINDLOW_DRIVE_C not set: C: is the host's root.
TEST_F(DataPathFormsTest, WithDriveCTheHostRoot) {
  platform::FsSettings settings;
  settings.drives['C'] = "/";
  settings.drives['A'] = HostFile("FLOPPY").string();
  fs::create_directories(HostFile("FLOPPY"));
  platform::DosFs hostFs(platform::TheSystemHost(), settings);
  app::App hostApp(screen, terminal, hostFs, clock);

  std::string rootShown = Root().string();
  for (char& ch : rootShown) {
    if (ch == '/') ch = '\\';
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  std::vector<Case> cases = Cases();
  const std::string root = Root().string();
  cases.push_back({"host path", root + "/WORK/hostdata/.", root + "/FLOPPY/../WORK/hostdata",
                   "WORK/hostdata", "WORK\\HOSTDATA\\"});
  cases.push_back({"mapped drive", root + "/FLOPPY/data", "a:\\data\\", "data", "DATA\\", 'A'});
  for (const Case& c : cases) {
    const bool onA = c.drive == 'A';
    if (std::string(c.name).starts_with("host path,")) continue;  // made only beside DATA
    Check(*this, terminal, hostApp, onA ? HostFile("FLOPPY") : Root(),
          onA ? "\\" : rootShown + "\\", c);
  }
}

// Started inside a directory that the code page cannot spell, without an argument; Esc at the
// shared-file note would come back to it the same way.
TEST_F(DataPathFormsTest, ACurrentDirectoryOutsideTheCodePage) {
  const fs::path inside =
      HostFile("WORK/\xD0\x9A\xD0\xBE\xD0\xBD\xD1\x82\xD0\xB0\xD0\xBA\xD1\x82\xD1\x8B");
  fs::create_directories(inside);
  testing_support::ScopedCurrentDirectory cwd(inside);
  Case c{"current directory", "", "",
         "WORK/\xD0\x9A\xD0\xBE\xD0\xBD\xD1\x82\xD0\xB0\xD0\xBA\xD1\x82\xD1\x8B",
         "WORK\\????????\\"};
  Check(*this, terminal, *app, Root(), "\\", c);
  EXPECT_EQ(app->fs.CurrentDirectory(), "C:\\WORK\\????????");
}

}  // namespace
