#pragma once
// What the journeys share: the program started on a data directory, the rows of the screen,
// the PC colours as the terminal numbers them, the data files they look into, and the steps
// that several of them take (the quit, the disk utility, the keyword list, a phone list).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/generator.h"
#include "support/temp_dir.h"
#include "tmux_session.h"

namespace e2e {

using testing_support::Padded;
using testing_support::ReadFile;

inline constexpr const char* kExitMarker = "BRINDLOW-EXITED";

// PC colours as a 16-colour terminal numbers them.
inline constexpr int kRed = 1;
inline constexpr int kBlue = 4;
inline constexpr int kYellow = 11;
inline constexpr int kLightCyan = 14;
inline constexpr int kWhite = 15;

// A shell command line: command, then the marker with its exit status, and a shell that
// stays, so that the screen it left can still be read.
inline std::string ThenStay(const std::string& command) {
  return command + "; echo " + kExitMarker + " $?; exec sleep 60";
}

// The program (the one built, unless another is named) on a data directory, as ThenStay runs
// it.
inline std::string ProgramOn(const std::filesystem::path& data,
                             const std::filesystem::path& program = BRINDLOW_BINARY) {
  return ThenStay(ShellQuote(program.string()) + " " + ShellQuote(data.string()));
}

// The private directories (brindlow-XXXXXX) that running copies made under a TMPDIR.
inline std::vector<std::filesystem::path> PrivateDirectories(const std::filesystem::path& tmp) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(tmp))
    if (entry.path().filename().string().starts_with("brindlow-")) found.push_back(entry.path());
  return found;
}

// Whether the one private directory under tmp holds a file of that (host) name.
inline bool PrivateFileIn(const std::filesystem::path& tmp, const std::string& name) {
  const auto directories = PrivateDirectories(tmp);
  return directories.size() == 1 && std::filesystem::exists(directories.front() / name);
}

// Row 1 to 25 of the screen, trailing blanks cut.
inline std::string Row(TmuxSession& session, int row) {
  auto lines = session.Lines();
  return row <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)] : "";
}

inline bool RowHas(TmuxSession& session, int row, std::string_view text) {
  return Row(session, row).find(text) != std::string::npos;
}

// The program's own process: the child of the pane's shell.
inline int ProgramPid(TmuxSession& session) {
  const int shell = session.PanePid();
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) +
                         "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

// Esc at the main screen and yes to the question: the program ends, and ends well.
inline void Quit(TmuxSession& session) {
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("Really Quit (Y/n)")) << session.Text();
  session.Type("y");
  EXPECT_TRUE(session.WaitFor(std::string(kExitMarker) + " 0")) << session.Text();
}

// Enter on a form row (the pointer starts on row 3 after every redraw), the text, Enter.
inline void Fill(TmuxSession& session, int row, std::string_view text) {
  for (int r = 3; r < row; ++r) session.SendKeys({"Down"});
  session.SendKeys({"Enter"});
  session.Type(text);
  session.SendKeys({"Enter"});
  session.WaitSettled();
}

// F7 from the main screen: the disk utility menu.
inline void OpenDiskUtility(TmuxSession& session) {
  session.SendKeys({"F7"});
  ASSERT_TRUE(session.WaitFor("PRESS 1, 2, 3, OR 4")) << session.Text();
}

// At the disk utility menu, 1: a backup to that drive, up to its "Done!".
inline void BackupTo(TmuxSession& session, std::string_view drive) {
  session.Type("1");
  ASSERT_TRUE(session.WaitFor("target drive? (A, B, etc.)")) << session.Text();
  session.Type(drive);
  ASSERT_TRUE(session.WaitFor("Done!")) << session.Text();
}

// At the disk utility menu, 3: the merge of the files on A:, of the kind answered (b: the
// backups, p: the public merge files).
inline void MergeFromDriveA(TmuxSession& session, std::string_view kind) {
  session.Type("3");
  ASSERT_TRUE(session.WaitFor("Continue? (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor("drive containing file(s)")) << session.Text();
  session.Type("a");
  ASSERT_TRUE(session.WaitFor("complete (B)ackups (.BAK)?")) << session.Text();
  session.Type(kind);
}

// F8 from the main screen: the keyword list with its commands.
inline void OpenKeywordList(TmuxSession& session) {
  session.SendKeys({"F8"});
  ASSERT_TRUE(session.WaitFor("<F10> DELETE A KEYWORD")) << session.Text();
}

// In the keyword list, F2: a new keyword, public ("p") or personal ("r").
inline void AddKeyword(TmuxSession& session, std::string_view word, std::string_view kind) {
  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("NEW KEYWORD ?")) << session.Text();
  session.Type(word);
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("(P)ublic?")) << session.Text();
  session.Type(kind);
}

// In the keyword list, F3 and the second keyword: up to the question for its replacement.
inline void PickSecondToReplace(TmuxSession& session) {
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor(" SELECT... ")) << session.Text();
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("Replacement ?")) << session.Text();
}

// At that question: the replacement, public ("p") or personal ("r"), up to the list again.
inline void ReplaceWith(TmuxSession& session, std::string_view word, std::string_view kind) {
  session.Type(word);
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("pe(R)sonal")) << session.Text();
  session.Type(kind);
  ASSERT_TRUE(session.WaitFor("Done!")) << session.Text();
  ASSERT_TRUE(session.WaitFor(" SELECT KEYWORD ")) << session.Text();
}

// Esc from the keyword list back to the main screen, then Quit.
inline void QuitFromKeywordList(TmuxSession& session) {
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor("<F8> KEYWORDS")) << session.Text();
  Quit(session);
}

// F4, both kinds, no keyword, every phone, both visibilities, the phone list, then the
// destination row below LPT1 (3 is the screen).
inline void PrintPhoneList(TmuxSession& session, int rowsBelowLpt1) {
  session.SendKeys({"F4"});
  ASSERT_TRUE(session.WaitFor("Print Both Together")) << session.Text();
  session.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(session.WaitFor("Select by Keyword?")) << session.Text();
  session.Type("n");
  ASSERT_TRUE(session.WaitFor("skip records with no phone number?")) << session.Text();
  session.Type("n");
  ASSERT_TRUE(session.WaitFor("(B)oth type records?")) << session.Text();
  session.Type("b");
  ASSERT_TRUE(session.WaitFor("(L)abels?")) << session.Text();
  session.Type("p");
  ASSERT_TRUE(session.WaitFor("SCREEN")) << session.Text();
  for (int i = 0; i < rowsBelowLpt1; ++i) session.SendKeys({"Down"});
  session.SendKeys({"Enter"});
}

}  // namespace e2e
