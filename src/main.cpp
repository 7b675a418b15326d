// Brindlow on a Linux terminal: the real terminal, file system and clock behind the program.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/curses_terminal.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "shell/app.h"
#include "shell/fatal_report.h"
#include "shell/startup.h"

namespace {

// The command tail as DOS handed it over: the arguments joined by single blanks, in the PC
// character set (a tail that code page 850 cannot spell stays as the host gave it, and the file
// layer finds such names as they are).
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return platform::Utf8ToCodePage(tail).value_or(tail);
}

// Ends the run: the terminal back to the user, with the text of the last screen standing on
// it as the PC left it.
void EndOnTerminal(platform::CursesTerminal& terminal, const platform::Screen& screen,
                   bool showLastScreen) {
  terminal.Shutdown();
  if (!showLastScreen) return;
  const std::string transcript = platform::ScreenTranscript(screen);
  std::fwrite(transcript.data(), 1, transcript.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // ncursesw takes the character set of the terminal from the locale.
  std::setlocale(LC_CTYPE, "");

  platform::Screen screen;
  platform::SystemClock clock;
  int status = 1;
  try {
    platform::DosFs fs(platform::PosixHost(), platform::FsSettings::FromEnvironment());
    platform::CursesTerminal terminal(screen);
    shell::App app(screen, terminal, fs, clock);
    try {
      status = shell::RunBrindlow(app, CommandTail(argc, argv));
    } catch (const shell::ProgramEnd& end) {
      status = end.status;
    } catch (const platform::DosError& error) {
      try {
        shell::WriteFatalReport(app, error);
      } catch (const platform::TerminalGone&) {
      }
      status = 1;
    } catch (const platform::TerminalGone&) {
      // Nobody is left to see the screen or write to.
      terminal.Shutdown();
      return 1;
    } catch (...) {
      terminal.Shutdown();
      throw;
    }
    terminal.Present();
    EndOnTerminal(terminal, screen, true);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brindlow: %s\n", error.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "brindlow: unexpected error\n");
    return 1;
  }
  return status;
}
