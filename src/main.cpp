// Brindlow on a Linux terminal: the real terminal, file system and clock behind the program.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/curses_terminal.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/installed_texts.h"
#include "platform/screen.h"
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
// it as the PC left it. That text is a message about the run (the data-path message, the
// fatal report), so it goes to standard error: a script that reads the output gets none.
void EndOnTerminal(platform::CursesTerminal& terminal, const platform::Screen& screen,
                   bool showLastScreen) {
  terminal.Shutdown();
  if (!showLastScreen) return;
  const std::string transcript = platform::ScreenTranscript(screen);
  std::fwrite(transcript.data(), 1, transcript.size(), stderr);
  std::fflush(stderr);
}

void PrintUsage() {
  const std::string installed = platform::InstalledTextsDirectory();
  std::printf(
      "Usage: brindlow [DIRECTORY]\n"
      "       brindlow --help | --version\n"
      "\n"
      "Brindlow is an address book for a terminal of at least 80x25. It keeps CONTACTS.DAT\n"
      "and KEYWORDS.DAT in the data directory DIRECTORY: a host path (/home/alice/contacts)\n"
      "or a DOS path (C:\\CONTACTS); without one, the current directory. Everything on the\n"
      "command line after the program name is that directory, blanks included.\n"
      "\n"
      "Settings (environment variables):\n"
      "  BRINDLOW_DRIVE_<letter>=<directory>  maps a drive letter onto a directory, such as\n"
      "                                       BRINDLOW_DRIVE_A=/media/usb; C: is / unless set\n"
      "  BRINDLOW_LPT1, _LPT2, _LPT3=<target> where a printer port goes: a device or file\n"
      "                                       (appended to), or |command (|lp); unset, the\n"
      "                                       parallel port /dev/lp0 to /dev/lp2\n"
      "  TMPDIR                               where the program keeps its own temporary files\n"
      "\n"
      "Manual: press F1, then M, in the program; it reads BRINDLOW.MAN and ABOUT_BW.TXT from\n"
      "the current directory, or else from %s. See also brindlow(1).\n"
      "\n"
      "Exit status: 0 after the quit question, 1 when the data directory cannot be used or\n"
      "after a fatal error report.\n",
      installed.empty() ? platform::ConfiguredTextsDirectory().c_str() : installed.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Every other argument, these two words among others, is part of the data directory.
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    PrintUsage();
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("brindlow %s\n", platform::ProgramVersion().c_str());
    return 0;
  }

  // ncursesw takes the character set of the terminal from the locale.
  std::setlocale(LC_CTYPE, "");

  platform::Screen screen;
  platform::SystemClock clock;
  int status = 1;
  std::string refusal;
  try {
    platform::DosFs fs(platform::TheSystemHost(), platform::FsSettings::FromEnvironment());
    platform::CursesTerminal terminal(screen);
    app::App app(screen, terminal, fs, clock);
    app.installedTexts = platform::InstalledTextsDirectory();
    try {
      status = shell::RunBrindlow(app, CommandTail(argc, argv));
    } catch (const shell::ProgramEnd& end) {
      status = end.status;
    } catch (const platform::DosError& error) {
      // Something in the data directory that is not a data file: the user's to put right.
      refusal = shell::RefusalMessage(error);
      try {
        if (refusal.empty()) shell::WriteFatalReport(app, error);
      } catch (const platform::TerminalGone&) {
      }
      status = 1;
    } catch (const platform::QuitRequested&) {
      // Esc at the note on the window size: as after the quit question.
      try {
        app.fs.CloseAll();
      } catch (const platform::DosError&) {
        // A printer command that failed: nothing is left to report it to.
      }
      screen.Color(7, 0);
      screen.Cls();
      status = 0;
    } catch (const platform::TerminalGone&) {
      // Nobody is left to see the screen or write to.
      terminal.Shutdown();
      return 1;
    } catch (...) {
      terminal.Shutdown();
      throw;
    }
    terminal.Present();
    EndOnTerminal(terminal, screen, refusal.empty());
    if (!refusal.empty()) std::fputs(refusal.c_str(), stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brindlow: %s\n", error.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "brindlow: unexpected error\n");
    return 1;
  }
  return status;
}
