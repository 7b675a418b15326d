/*
 * Parses argument lists and checks the chosen action together with the text that goes with it.
 * Words are joined with single blanks into the tail; a first "--" is dropped and makes everything
 * after it plain text, so a second one stays.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = shell::CommandLine::Action;

TEST(CommandLine, OptionsAndTheDataDirectory) {
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    // Compared with the option for kUnknownOption and with the tail for every other action.
    const char* tailOrOption;
  } cases[] = {
      {{}, Action::kRun, ""},
      {{"data"}, Action::kRun, "data"},
      {{"with", "blanks"}, Action::kRun, "with blanks"},
      {{"-h"}, Action::kHelp, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-V"}, Action::kVersion, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"data", "--help"}, Action::kHelp, ""},
      {{"-v"}, Action::kUnknownOption, "-v"},
      {{"--bogus"}, Action::kUnknownOption, "--bogus"},
      {{"-"}, Action::kUnknownOption, "-"},
      {{"my", "-x", "dir"}, Action::kUnknownOption, "-x"},
      {{"--", "-h"}, Action::kRun, "-h"},
      {{"--", "-data", "--"}, Action::kRun, "-data --"},
      {{"a", "--", "--bogus"}, Action::kRun, "a --bogus"},
  };
  for (const auto& c : cases) {
    const shell::CommandLine line = shell::ParseCommandLine(c.arguments);
    std::string joined;
    // The bars keep {"with", "blanks"} apart from a single argument with a blank in the failure
    // message.
    for (const auto a : c.arguments) joined += std::string(a) + "|";
    EXPECT_EQ(line.action, c.action) << joined;
    EXPECT_EQ(c.action == Action::kUnknownOption ? line.option : line.tail, c.tailOrOption)
        << joined;
  }
}

}  // namespace
