#include "shell/fatal_report.h"

#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "platform/terminal.h"

namespace shell {

namespace {

// The source file below the checkout, which is all a maintainer needs to find the place.
std::string ModuleName(std::string_view path) {
  for (std::string_view top : {"/src/", "/tests/", "/bench/"}) {
    const auto at = path.rfind(top);
    if (at == std::string_view::npos) continue;
    path.remove_prefix(top == "/src/" ? at + top.size() : at + 1);
    break;
  }
  return std::string(path);
}

}  // namespace

void WriteFatalReport(app::App& app, const platform::DosError& error) {
  auto& s = app.screen;
  if (s.Col() != 1) s.PrintLine();
  s.PrintLine(platform::ErrorText(error.Number()) + " in " + "module " +
              ModuleName(error.Where().file_name()) + " at address " +
              std::to_string(error.Where().line()));
  // The line above only helps the maintainer; the user needs to know which file it was.
  if (!error.Name().empty()) s.PrintLine(error.Name());
  s.Print("Press any key to return to system");
  // The program ends here: what it held, other users may have again while the report waits.
  try {
    app.fs.CloseAll();
  } catch (const platform::DosError&) {
    // A printer command that failed as well: the error above is the one to report.
  }
  try {
    app.terminal.ReadKey();
  } catch (const platform::TerminalGone&) {
    // Nobody is left to press a key.
  } catch (const platform::QuitRequested&) {
    // Esc at the note on the window size: a key like any other here.
  }
}

std::string RefusalMessage(const platform::DosError& error) {
  const std::string text = platform::RefusalText(error);
  return text.empty() ? text : "brindlow: " + text;
}

}  // namespace shell
