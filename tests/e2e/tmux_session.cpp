/*
 * Drives a terminal program through tmux: each key press, screen capture or query forks a
 * short-lived tmux client that talks to one private server over the socket in the temporary
 * directory. The constructor writes the server's configuration and starts the session "e2e", which
 * the later calls target by that name, and the destructor stops the server. Nothing read from the
 * screen is kept, so two reads in a row may see different states. The waiting methods therefore
 * poll, and a test waits before it looks at text, colours or cursor.
 */
#include "tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace e2e {

namespace {

// Runs a program (no shell) and returns its standard output; stderr goes to /dev/null.
std::string Run(const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& environment,
                int* exitCode) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDERR_FILENO);
      dup2(devNull, STDIN_FILENO);
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. The caller then sees exit code 127, and _exit keeps the
    // child from flushing stdio buffers copied from the test process.
    _exit(127);
  }
  // With the parent's own write end still open, the read loop below would never see end of file.
  close(pipeFds[1]);
  std::string out;
  std::array<char, 4096> buffer{};
  // The output is drained before waitpid, since a child blocked on a full pipe would never exit.
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer.data(), buffer.size());
    if (n > 0) {
      out.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and is reported as -1.
  if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

const std::vector<std::pair<std::string, std::string>> kUtf8Locale = {{"LANG", "C.UTF-8"},
                                                                      {"LC_ALL", "C.UTF-8"}};

// Applies the SGR parameters of one escape sequence to the current colours.
void ApplySgr(std::string_view params, CellColor& color) {
  // Splits the parameters into numbers first: "38;5;12;44" becomes 38, 5, 12, 44, which sets fg to
  // 12 and bg to 4. An empty string gives a single 0, so a bare reset works too.
  std::vector<int> values;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else {
      values.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  values.push_back(any ? value : 0);
  // Parameters apply from left to right on top of the colour passed in; codes with no branch here,
  // such as 1 for bold, leave it as it is.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      color = CellColor{};
    } else if (v >= 30 && v <= 37) {
      color.fg = v - 30;
    } else if (v == 39) {
      color.fg = -1;
    } else if (v >= 40 && v <= 47) {
      color.bg = v - 40;
    } else if (v == 49) {
      color.bg = -1;
    } else if (v >= 90 && v <= 97) {
      // The bright colours follow the eight plain ones, so 97 becomes 15.
      color.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      color.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 1 < values.size()) {
      int* target = v == 38 ? &color.fg : &color.bg;
      if (values[i + 1] == 5 && i + 2 < values.size()) {
        *target = values[i + 2];
        // Steps over the operands, or the 31 in "38;5;31" would be taken for plain red.
        i += 2;
      } else if (values[i + 1] == 2 && i + 4 < values.size()) {
        *target = -2;  // a direct colour: not one of ours
        i += 4;
      }
    }
  }
}

}  // namespace

std::string ShellQuote(std::string_view word) {
  // Inside single quotes only the quote itself is special, so it closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

bool TmuxSession::Available() {
  int code = -1;
  Run({"tmux", "-V"}, {}, &code);
  return code == 0;
}

TmuxSession::TmuxSession(const std::string& shellCommand, const std::filesystem::path& workDir,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
  socket_ = (dir_.Path() / "tmux.sock").string();
  int code = -1;
  // A non-zero code means the terminal description was not found, or infocmp could not be run;
  // both fall back to xterm-256color.
  Run({"infocmp", "tmux-256color"}, {}, &code);
  terminalName_ = code == 0 ? "tmux-256color" : "xterm-256color";

  // Settings before the pane exists: a lone Esc must reach the program at once, the pane must
  // outlive its command so that the end can be looked at, and no status line takes a row.
  const auto config = dir_.Path() / "tmux.conf";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // tmux reads it.
  std::ofstream(config) << "set -g escape-time 0\n"
                        << "set -g default-terminal " << terminalName_ << "\n"
                        << "set -g remain-on-exit on\n"
                        << "set -g status off\n"
                        << "set -g default-size 80x25\n"
                        << "set -g history-limit 0\n";

  std::vector<std::string> args = {"new-session", "-d", "-x",  "80", "-y",
                                   "25",          "-s", "e2e", "-c", workDir.string()};
  for (const auto& [name, value] : kUtf8Locale) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  for (const auto& [name, value] : environment) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  // tmux 3.3 does not always collect the exit status of a dead pane, so the shell writes it
  // down itself on its way out.
  const std::string statusFile = (dir_.Path() / "exit-status").string();
  // The trap is set on a line before shellCommand, so "read line; exit 3" leaves 3 in the file. A
  // command that ends by exec'ing another program replaces the shell, and the trap never runs.
  args.push_back("exec /bin/sh -c " + ShellQuote("trap 'echo $? > " + ShellQuote(statusFile) +
                                                 "' EXIT\n" + shellCommand));
  std::vector<std::string> full = {"tmux", "-u", "-S", socket_, "-f", config.string()};
  full.insert(full.end(), args.begin(), args.end());
  Run(full, kUtf8Locale, &code);
  if (code != 0) throw std::runtime_error("tmux would not start a session");
  started_ = true;
}

TmuxSession::~TmuxSession() {
  // Runs before the members are destroyed, while the directory holding the socket still exists.
  if (started_) Tmux({"kill-server"});
}

std::string TmuxSession::Tmux(std::vector<std::string> args, int* exitCode) {
  std::vector<std::string> full = {"tmux", "-u", "-S", socket_};
  full.insert(full.end(), args.begin(), args.end());
  return Run(full, kUtf8Locale, exitCode);
}

std::string TmuxSession::Display(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "e2e", format});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void TmuxSession::SendKeys(std::initializer_list<std::string_view> keyNames) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e"};
  for (auto name : keyNames) args.emplace_back(name);
  Tmux(args);
}

void TmuxSession::Type(std::string_view text) {
  // With -l the text is not looked up as key names: "Enter" types five letters.
  Tmux({"send-keys", "-t", "e2e", "-l", std::string(text)});
}

std::vector<std::string> TmuxSession::Lines() {
  const std::string text = Text();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // capture-pane leaves out the blank rows at the bottom.
  const std::string height = Display("#{pane_height}");
  // Pads with empty strings, so three written rows in a 25-row pane still give 25 entries to
  // index.
  if (!height.empty()) lines.resize(std::stoul(height));
  return lines;
}

std::string TmuxSession::Text() {
  return Tmux({"capture-pane", "-p", "-t", "e2e"});
}

// The quiet period counts from the last change seen, or from the first capture, so success takes
// at least that long even on a still screen.
bool TmuxSession::WaitSettled(Ms quiet, Ms timeout) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + timeout;
  std::string last = Text();
  auto lastChange = Clock::now();
  while (Clock::now() < giveUp) {
    std::this_thread::sleep_for(Ms(25));
    std::string now = Text();
    if (now != last) {
      last = std::move(now);
      lastChange = Clock::now();
    } else if (Clock::now() - lastChange >= quiet) {
      return true;
    }
  }
  return false;
}

bool TmuxSession::WaitFor(std::string_view text, Ms timeout) {
  return WaitUntil([&] { return Text().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::WaitUntil(const std::function<bool()>& done, Ms timeout) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so the condition is checked at least once even with a zero timeout.
    if (done()) return true;
    if (Clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(Ms(25));
  }
}

// Replays the captured text from the top, carrying the current colour along; escape sequences
// change the colour but take up no column.
CellColor TmuxSession::ColorAt(int row, int col) {
  const std::string text = Tmux({"capture-pane", "-p", "-e", "-t", "e2e"});
  CellColor color;
  int r = 1;
  int c = 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      // Finds the letter that ends the sequence; those ending in anything but 'm' are skipped
      // without effect.
      const auto end = text.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') ApplySgr(std::string_view(text).substr(i + 2, end - i - 2), color);
      i = end + 1;
      continue;
    }
    if (byte == '\n') {
      if (r == row) break;  // past the written part of the row: default colours
      ++r;
      c = 1;
      ++i;
      continue;
    }
    if (r == row && c == col) return color;
    // One cell per character: skip the continuation bytes of a UTF-8 sequence.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++c;
  }
  return CellColor{};
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

bool TmuxSession::Ended() {
  return Display("#{pane_dead}") == "1";
}

std::optional<int> TmuxSession::ExitStatus() {
  if (!Ended()) return std::nullopt;
  std::string status;
  WaitUntil(
      [&] {
        // The redirection creates the file before echo fills it, so existence alone is not enough:
        // each poll reopens it until a word can be read.
        std::ifstream(dir_.Path() / "exit-status") >> status;
        return !status.empty();
      },
      Ms(2000));
  // Falls back on tmux's own record when the shell left no status.
  if (status.empty()) status = Display("#{pane_dead_status}");
  if (status.empty()) return std::nullopt;
  return std::stoi(status);
}

std::pair<int, int> TmuxSession::Cursor() {
  // tmux counts from 0, while ColorAt and the callers count from 1.
  return {std::stoi(Display("#{cursor_y}")) + 1, std::stoi(Display("#{cursor_x}")) + 1};
}

bool TmuxSession::CursorShown() {
  return Display("#{cursor_flag}") == "1";
}

int TmuxSession::PanePid() {
  // Each exec keeps the process id, so this is the inner /bin/sh or whatever program it exec'd.
  return std::stoi(Display("#{pane_pid}"));
}

}  // namespace e2e
