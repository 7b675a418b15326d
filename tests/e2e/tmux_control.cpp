#include "tmux_control.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "tmux_session.h"

namespace e2e {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TmuxControl::TmuxControl(const TmuxSession& session) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0) Fail("pipe");
  if (pipe2(out, O_CLOEXEC) != 0) Fail("pipe");
  const std::vector<std::string> args = {
      "tmux", "-u",  "-S", session.Socket(), "-C", "attach-session",
      "-t",   "e2e", "-f", "ignore-size"};
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toTmux_ = in[1];
  fromTmux_ = out[0];
  // The attach answers with a block of its own: a marker tells where the replies to our own
  // commands begin.
  const std::string marker = "brindlow-control-ready";
  Send("display-message -p " + marker);
  for (int blocks = 0; blocks < 10; ++blocks) {
    if (Reply("the first command") == marker) return;
  }
  throw std::runtime_error("the tmux control client never answered");
}

TmuxControl::~TmuxControl() {
  if (toTmux_ >= 0) close(toTmux_);  // the client leaves at the end of its input
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (fromTmux_ >= 0) close(fromTmux_);
}

// tmux's command parser takes a word quoted as /bin/sh does.
void TmuxControl::SendKeys(std::initializer_list<std::string_view> keyNames) {
  std::string line = "send-keys -t e2e";
  for (auto name : keyNames) line += " " + ShellQuote(name);
  Command(line);
}

void TmuxControl::Type(std::string_view text) {
  Command("send-keys -t e2e -l " + ShellQuote(text));
}

std::string TmuxControl::Text() {
  output_ = false;  // what the pane writes from here on is news for WaitForOutput
  std::string text = Command("capture-pane -p -t e2e");
  if (!text.empty()) text += '\n';  // as the command-line client prints it
  return text;
}

void TmuxControl::WaitForOutput(Ms timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (!output_) {
    const auto left = std::chrono::duration_cast<Ms>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadLine(line, static_cast<int>(left.count()) + 1)) return;
    Note(line);
  }
}

std::string TmuxControl::Command(const std::string& line) {
  Send(line);
  return Reply(line);
}

void TmuxControl::Send(const std::string& line) {
  const std::string sent = line + "\n";
  for (std::size_t done = 0; done < sent.size();) {
    const ssize_t n = write(toTmux_, sent.data() + done, sent.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("write to tmux");
    done += static_cast<std::size_t>(n);
  }
}

std::string TmuxControl::Reply(const std::string& line) {
  // The reply stands between "%begin T N F" and "%end T N F" (or "%error T N F") with the
  // same three numbers; a row of the screen that starts with "%end" is not mistaken for it.
  std::string got;
  std::string guard;
  for (;;) {
    if (!ReadLine(got, 30000)) throw std::runtime_error("tmux did not answer: " + line);
    if (guard.empty()) {
      if (got.starts_with("%begin ")) {
        guard = got.substr(7);
        break;
      }
      Note(got);
    }
  }
  std::string reply;
  bool first = true;
  for (;;) {
    if (!ReadLine(got, 30000)) throw std::runtime_error("tmux did not finish: " + line);
    if (got == "%end " + guard) return reply;
    if (got == "%error " + guard) throw std::runtime_error("tmux refused: " + line + ": " + reply);
    if (!first) reply += '\n';
    reply += got;
    first = false;
  }
}

bool TmuxControl::ReadLine(std::string& line, int timeoutMs) {
  for (;;) {
    const auto end = pending_.find('\n');
    if (end != std::string::npos) {
      line.assign(pending_, 0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    pollfd waiting{fromTmux_, POLLIN, 0};
    const int ready = poll(&waiting, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) Fail("poll on tmux");
    if (ready == 0) return false;
    char buffer[65536];
    const ssize_t n = read(fromTmux_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the tmux control client has gone");
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Notifications between replies: only the pane's output matters here.
void TmuxControl::Note(const std::string& line) {
  if (line.starts_with("%output ")) output_ = true;
}

}  // namespace e2e
