#pragma once
// A real terminal for end-to-end tests: a tmux server of its own (its socket in a temporary
// directory) running one command in an 80x25 pane, with keys sent as a terminal sends them
// and the screen read back as text and colours.
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace e2e {

struct CellColor {
  int fg = -1;  // terminal colour numbers; -1 is the terminal's default
  int bg = -1;
  friend bool operator==(const CellColor&, const CellColor&) = default;
};

// Quotes a word for /bin/sh.
std::string ShellQuote(std::string_view word);

using testing_support::TempDir;

class TmuxSession {
 public:
  using Ms = std::chrono::milliseconds;

  // Whether tmux can be run at all (tests skip without it).
  static bool Available();

  // Starts shellCommand (run by /bin/sh) in workDir, under a UTF-8 locale, with the extra
  // environment variables given.
  TmuxSession(const std::string& shellCommand, const std::filesystem::path& workDir,
              const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name: "F1", "Up", "PPage", "Escape", "Enter", "C-c", ...
  void SendKeys(std::initializer_list<std::string_view> keyNames);
  // Text typed as it stands (UTF-8).
  void Type(std::string_view text);

  // The screen as text, one string per row of the pane (trailing blanks cut by tmux).
  std::vector<std::string> Lines();
  std::string Text();
  // Waits until the screen has not changed for quiet; false when timeout passed first.
  bool WaitSettled(Ms quiet = Ms(150), Ms timeout = Ms(10000));
  // Waits until the screen shows text somewhere.
  bool WaitFor(std::string_view text, Ms timeout = Ms(10000));
  // Polls until done() holds; false when timeout passed first.
  bool WaitUntil(const std::function<bool()>& done, Ms timeout = Ms(10000));
  // The colours of a cell, rows and columns from 1.
  CellColor ColorAt(int row, int col);

  // Makes the window another size, as a user dragging its corner would.
  void Resize(int cols, int rows);

  // Whether the command has ended (the pane stays, showing what it left).
  bool Ended();
  std::optional<int> ExitStatus();
  // The process id of the pane's command.
  int PanePid();
  // Where the text cursor stands (row and column from 1), and whether it is shown.
  std::pair<int, int> Cursor();
  bool CursorShown();

  const std::string& TerminalName() const { return terminalName_; }
  // The server's socket, for another client of the same session.
  const std::string& Socket() const { return socket_; }

 private:
  std::string Tmux(std::vector<std::string> args, int* exitCode = nullptr);
  std::string Display(const std::string& format);

  TempDir dir_;
  std::string socket_;
  std::string terminalName_;
  bool started_ = false;
};

}  // namespace e2e
