#pragma once
// The program's arguments: a few options, and otherwise the data directory. Read before
// anything touches the terminal, so that a mistyped option never opens the screen.
#include <span>
#include <string>
#include <string_view>

namespace shell {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUnknownOption };
  Action action = Action::kRun;
  // kRun: the command tail, the remaining arguments joined by single blanks, as the host
  // gave them.
  std::string tail;
  // kUnknownOption: the argument that was not understood.
  std::string option;
};

// -h and --help, -V and --version; "--" ends the options, so that a directory whose name
// begins with "-" can still be given after it. Any other argument that begins with "-"
// before "--" is an unknown option.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The one-line summary of the arguments, for --help and beside an unknown option.
inline constexpr std::string_view kUsageLine =
    "Usage: brindlow [-h | --help] [-V | --version] [--] [DIRECTORY]";

}  // namespace shell
