/*
 * One pass over the arguments either stops at the first option with its own result, or gathers the
 * remaining words into the tail of a kRun result.
 */
#include "shell/command_line.h"

namespace shell {

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool options = true;
  bool first = true;
  for (const std::string_view argument : arguments) {
    if (options && argument == "--") {
      options = false;
      continue;
    }
    if (options && argument.starts_with('-')) {
      if (argument == "-h" || argument == "--help") return {CommandLine::Action::kHelp, {}, {}};
      if (argument == "-V" || argument == "--version")
        return {CommandLine::Action::kVersion, {}, {}};
      return {CommandLine::Action::kUnknownOption, {}, std::string(argument)};
    }
    // Joined as DOS handed its command tail over: one blank between the words.
    if (!first) line.tail += ' ';
    // A flag, not a test for an empty tail, keeps the blank after an empty first argument.
    first = false;
    line.tail += argument;
  }
  return line;
}

}  // namespace shell
