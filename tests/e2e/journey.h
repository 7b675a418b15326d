#pragma once
// What the journeys share: the program started on a data directory, the rows of the screen,
// the PC colours as the terminal numbers them, and the data files they look into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/contact_record.h"
#include "tmux_session.h"

namespace e2e {

inline constexpr const char* kExitMarker = "BRINDLOW-EXITED";

// PC colours as a 16-colour terminal numbers them.
inline constexpr int kRed = 1;
inline constexpr int kBlue = 4;
inline constexpr int kYellow = 11;
inline constexpr int kLightCyan = 14;
inline constexpr int kWhite = 15;

// The program on a data directory; when it ends the shell says so and stays, so that the
// screen it left can still be read.
inline std::string ProgramOn(const std::filesystem::path& data) {
  return ShellQuote(BRINDLOW_BINARY) + " " + ShellQuote(data.string()) + "; echo " + kExitMarker +
         "; exec sleep 60";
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

// Enter on a form row (the pointer starts on row 3 after every redraw), the text, Enter.
inline void Fill(TmuxSession& session, int row, std::string_view text) {
  for (int r = 3; r < row; ++r) session.SendKeys({"Down"});
  session.SendKeys({"Enter"});
  session.Type(text);
  session.SendKeys({"Enter"});
  session.WaitSettled();
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A keyword as its 14-byte record holds it.
inline std::string Padded(std::string_view word) {
  data::Field<14> field{};
  data::SetField(field, word);
  return data::FieldText(field);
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
