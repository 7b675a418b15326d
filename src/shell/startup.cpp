/*
 * Settles the data directory, checks it and runs the program on it. RunBrindlow installs the retry
 * hook, takes the path from the command tail and has it checked before the main screen starts.
 * ChangeDataPath, which the main screen calls, can replace the path and ends in the same check, so
 * both routes set app.readOnly or leave by an exception.
 */
#include "shell/startup.h"

#include "data/data_path.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "platform/code_page.h"
#include "platform/error_text.h"
#include "screen/line_input.h"
#include "screen/shown_path.h"
#include "shell/error_handling.h"
#include "shell/main_screen.h"
#include "shell/probe_directory.h"
#include "shell/read_only_access.h"

namespace shell {

void CheckDataPath(app::App& app, const std::string& path) {
  // With an own handler counted, SharedFileRetry answers kFail, so a held file arrives here as a
  // DosError instead of starting a wait.
  platform::OwnErrorHandler ownHandler(app.fs);
  try {
    ProbeDirectory(app, path);
    app.readOnly = DataFilesReadOnly(app, path);
  } catch (const platform::DosError& error) {
    // ServesForReading opens file number 1, the one the probe used, so it has to be free.
    app.fs.CloseAll();
    if (ServesForReading(app, path, error)) {
      app.readOnly = true;
      return;
    }
    app.screen.Cls();
    app.screen.PrintLine("DOS error: " + platform::ErrorText(error.Number()));
    app.screen.PrintLine(path + " is not a good path name. Try again.");
    throw ProgramEnd{1};
  }
}

// path is both input and result. A typed directory replaces it only after it proves writable or at
// least readable, and is then shown for another y/N; a rejected one is asked for again.
void ChangeDataPath(app::App& app, std::string& path) {
  auto& s = app.screen;
  s.Color(15, 1);
  for (;;) {
    s.Cls();
    path = data::WithBackslash(path);
    // One row: a path too long for it is shortened in the middle (path itself stays whole).
    constexpr std::string_view kBefore = "using data files -> ";
    constexpr std::string_view kAfter = "*.DAT";
    const int room = platform::kCols - static_cast<int>(kBefore.size() + kAfter.size());
    s.PrintLine(std::string(kBefore) + screen::ShownPath(path, room) + std::string(kAfter));
    s.PrintLine("change this? (y/N)");
    const platform::Key answer = app.terminal.ReadKey();
    if (answer.extended || (answer.code != 'y' && answer.code != 'Y')) break;

    for (;;) {
      s.Print("type in new path -> ");
      const std::string line = screen::ReadPathLine(app.screen, app.terminal);
      std::string typed = app.fs.TrueName(line);
      if (typed.empty()) typed = app.fs.CurrentDirectory();
      typed = data::SettledPath(app.fs, typed);
      platform::OwnErrorHandler ownHandler(app.fs);
      try {
        ProbeDirectory(app, typed);
        path = typed;
        break;
      } catch (const platform::DosError& error) {
        app.fs.CloseAll();
        if (ServesForReading(app, typed, error)) {
          path = typed;
          break;
        }
        s.PrintLine();
        s.PrintLine("DOS error: " + platform::ErrorText(error.Number()));
        s.PrintLine(typed + " is not a good path name. Try again.");
        s.PrintLine();
      }
    }
  }
  // Runs even when nothing was changed: this call, not the loop above, sets readOnly for the
  // directory finally chosen.
  CheckDataPath(app, path);
}

int RunBrindlow(app::App& app, std::string_view commandTail) {
  InstallSharedFileRetry(app);
  app.dataPath = data::DataPathFromTail(app.fs, commandTail);
  CheckDataPath(app, app.dataPath);
  // What a merge stopped before its end left: never a reason to start on an empty file.
  data::ResolveLeftoverOld(app, data::kContactsFile, "contacts.old");
  data::ResolveLeftoverOld(app, data::kKeywordsFile, "keywords.old");
  // Opened and closed at once so that the contact file exists before the first drawing opens it to
  // read.
  data::ContactFile::Open(app, 1, "contacts.dat");
  app.fs.CloseAll();
  RunMainScreen(app);
  app.screen.Color(7, 0);
  app.screen.Cls();
  return 0;
}

}  // namespace shell
