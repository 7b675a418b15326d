#include "shell/startup.h"

#include "contacts/record_file.h"
#include "platform/code_page.h"
#include "screen/line_input.h"
#include "screen/shown_path.h"
#include "shell/error_handling.h"
#include "shell/error_text.h"
#include "shell/main_screen.h"

namespace shell {

namespace {

std::string WithBackslash(std::string path) {
  if (!path.empty() && path.back() != '\\') path.push_back('\\');
  return path;
}

// Only a to z: the command tail keeps every other byte as given.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// dataPath always names its drive, so that it means the same directory wherever it is used.
std::string WithDrive(App& app, std::string path) {
  if (!HasDrive(path)) path = app.fs.CurrentDirectory().substr(0, 2) + path;
  return path;
}

// Creates and removes a scratch file: the directory exists and can be written.
void ProbeDirectory(App& app, const std::string& path) {
  app.fs.OpenRandom(1, path + "deleteme.$$$", 128);
  app.fs.CloseAll();
  app.fs.Kill(path + "deleteme.$$$");
}

}  // namespace

std::string DataPathFromTail(App& app, std::string_view commandTail) {
  const auto first = commandTail.find_first_not_of(' ');
  const std::string given =
      first == std::string_view::npos ? std::string() : std::string(commandTail.substr(first));
  // A host path (/home/alice/data) reads as DOS shows the same place: C:\HOME\ALICE\DATA\.
  std::string path = app.fs.DosNameOf(given).value_or(UpperAscii(given));
  if (path.empty()) path = app.fs.CurrentDirectory();
  return WithBackslash(WithDrive(app, path));
}

void CheckDataPath(App& app, const std::string& path) {
  CommandHandlerScope ownHandler(app);
  try {
    ProbeDirectory(app, path);
  } catch (const platform::DosError& error) {
    app.fs.CloseAll();
    app.screen.Cls();
    app.screen.PrintLine("DOS error: " + ErrorText(error.Number()));
    app.screen.PrintLine(path + " is not a good path name. Try again.");
    throw ProgramEnd{1};
  }
}

void ChangeDataPath(App& app, std::string& path) {
  auto& s = app.screen;
  s.Color(15, 1);
  for (;;) {
    s.Cls();
    path = WithBackslash(path);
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
      const std::string line = screen::ReadPathLine(app);
      std::string typed = app.fs.DosNameOf(line).value_or(platform::UpperCase(line));
      if (typed.empty()) typed = app.fs.CurrentDirectory();
      typed = WithBackslash(WithDrive(app, typed));
      CommandHandlerScope ownHandler(app);
      try {
        ProbeDirectory(app, typed);
        path = typed;
        break;
      } catch (const platform::DosError& error) {
        app.fs.CloseAll();
        s.PrintLine();
        s.PrintLine("DOS error: " + ErrorText(error.Number()));
        s.PrintLine(typed + " is not a good path name. Try again.");
        s.PrintLine();
      }
    }
  }
  CheckDataPath(app, path);
}

int RunBrindlow(App& app, std::string_view commandTail) {
  InstallSharedFileRetry(app);
  app.dataPath = DataPathFromTail(app, commandTail);
  CheckDataPath(app, app.dataPath);
  contacts::OpenContactFile(app, 1, "contacts.dat");
  app.fs.CloseAll();
  RunMainScreen(app);
  app.screen.Color(7, 0);
  app.screen.Cls();
  return 0;
}

}  // namespace shell
