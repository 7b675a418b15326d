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

}  // namespace shell

namespace shell {

std::string RefusalMessage(const platform::DosError& error) {
  const platform::Refusal refusal = error.Refused();
  if (refusal == platform::Refusal::kNone || refusal == platform::Refusal::kReplaceRefused) {
    return {};
  }
  std::string file = error.Name();
  if (file.empty()) file = error.Detail().substr(0, error.Detail().rfind(": "));
  std::string todo;
  switch (refusal) {
    case platform::Refusal::kNotRegular:
      todo = "Move it out of the data directory, or choose another data directory.";
      break;
    case platform::Refusal::kForeignLink:
      todo =
          "Brindlow follows only your own links and those of the directory's owner. Remove the "
          "link (or ask its owner to), or choose another data directory.";
      break;
    default:
      todo =
          "It could lead to a file of yours elsewhere. Remove that name (or ask its owner to), "
          "or choose another data directory.";
      break;
  }
  // The name on a line of its own: a long path would otherwise break the sentence anywhere.
  return "brindlow: " + file + "\nis " + error.WhatItIs() + ", not a data file.\n" + todo + "\n";
}

}  // namespace shell
