#include "shell/fatal_report.h"

#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "shell/error_text.h"

namespace shell {

namespace {

// The source file below src/, which is all a maintainer needs to find the place.
std::string ModuleName(std::string_view path) {
  const auto at = path.rfind("src/");
  if (at != std::string_view::npos) path.remove_prefix(at + 4);
  return std::string(path);
}

}  // namespace

void WriteFatalReport(App& app, const platform::DosError& error) {
  auto& s = app.screen;
  if (s.Col() != 1) s.PrintLine();
  s.PrintLine(ErrorText(error.Number()) + " in " + "module " +
              ModuleName(error.Where().file_name()) + " at address " +
              std::to_string(error.Where().line()));
  s.Print("Press any key to return to system");
  try {
    app.terminal.ReadKey();
  } catch (const platform::TerminalGone&) {
    // Nobody is left to press a key.
  }
}

}  // namespace shell
