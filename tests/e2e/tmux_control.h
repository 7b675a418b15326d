#pragma once
// One tmux client in control mode, kept open beside a TmuxSession: keys go in and the screen
// comes back over its pipes, and the pane's output is announced as it happens. A timing made
// through it sees the program, not the start of a new tmux client for every key and every
// look at the screen (a few milliseconds each).
#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

namespace e2e {

class TmuxSession;

class TmuxControl {
 public:
  using Ms = std::chrono::milliseconds;

  // Attaches to the session's server without a say in the window's size.
  explicit TmuxControl(const TmuxSession& session);
  ~TmuxControl();
  TmuxControl(const TmuxControl&) = delete;
  TmuxControl& operator=(const TmuxControl&) = delete;

  // As TmuxSession's, each answered by tmux before it returns.
  void SendKeys(std::initializer_list<std::string_view> keyNames);
  void Type(std::string_view text);
  std::string Text();

  // Waits until the pane has written something since the last Text(), or timeout has passed.
  void WaitForOutput(Ms timeout);

 private:
  // Runs one tmux command and returns what it printed.
  std::string Command(const std::string& line);
  void Send(const std::string& line);
  // The next reply, whose command is named in errors.
  std::string Reply(const std::string& line);
  // The next line from tmux, or false once timeout has passed (a negative one waits on).
  bool ReadLine(std::string& line, int timeoutMs);
  void Note(const std::string& line);

  pid_t pid_ = -1;
  int toTmux_ = -1;
  int fromTmux_ = -1;
  std::string pending_;
  bool output_ = false;
};

}  // namespace e2e
