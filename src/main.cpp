// Brindlow on a Linux terminal: the real terminal, file system and clock behind the program.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/curses_terminal.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/installed_texts.h"
#include "platform/screen.h"
#include "shell/command_line.h"
#include "shell/fatal_report.h"
#include "shell/startup.h"

namespace {

// The command tail in the PC character set (a directory name that code page 850 cannot spell
// keeps the bytes the host gave it, and the file layer finds it as it is).
std::string CommandTail(const std::string& hostTail) {
  return platform::HostPathToCodePage(hostTail);
}

// An argument as it may be written back to a terminal: control bytes as \xNN.
std::string Printable(std::string_view argument) {
  std::string out;
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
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
      "%s\n"
      "\n"
      "Brindlow is an address book for a terminal of at least 80x25. It keeps CONTACTS.DAT\n"
      "and KEYWORDS.DAT in the data directory DIRECTORY: a host path (/home/alice/contacts)\n"
      "or a DOS path (C:\\CONTACTS); without one, the current directory. Everything on the\n"
      "command line after the options is that directory, blanks included; give it after --\n"
      "when its name begins with \"-\".\n"
      "\n"
      "Function keys: where the terminal keeps F1 to F10 for itself, press Esc and then a\n"
      "digit at once (1 to 9 for F1 to F9, 0 for F10), or Alt with the digit.\n"
      "\n"
      "Settings (environment variables):\n"
      "  BRINDLOW_DRIVE_<letter>=<directory>  maps a drive letter onto a directory, such as\n"
      "                                       BRINDLOW_DRIVE_A=/media/usb; C: is / unless set\n"
      "  BRINDLOW_LPT1, _LPT2, _LPT3=<target> where a printer port goes: a device or file\n"
      "                                       (appended to), or |command (|lp); unset, the\n"
      "                                       parallel port /dev/lp0 to /dev/lp2\n"
      "  BRINDLOW_PRINT_TIMEOUT=<seconds>     how long a printer port or command may take\n"
      "                                       nothing before it is given up; default 30\n"
      "  TMPDIR                               where the program keeps its own temporary files\n"
      "  ESCDELAY=<milliseconds>              how long the terminal waits after Esc for the\n"
      "                                       rest of a key's sequence; default 25\n"
      "\n"
      "Manual: press F1, then M, in the program; it reads BRINDLOW.MAN and ABOUT_BW.TXT from\n"
      "the current directory, or else from %s. See also brindlow(1).\n"
      "\n"
      "Exit status: 0 after the quit question, 1 when the data directory cannot be used or\n"
      "after a fatal error report, 2 for an unknown option.\n",
      std::string(shell::kUsageLine).c_str(),
      installed.empty() ? platform::ConfiguredTextsDirectory().c_str() : installed.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Understood before anything touches the terminal: a mistyped option opens no screen.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const shell::CommandLine line = shell::ParseCommandLine(arguments);
  switch (line.action) {
    case shell::CommandLine::Action::kHelp:
      PrintUsage();
      return 0;
    case shell::CommandLine::Action::kVersion:
      std::printf("brindlow %s\n", platform::ProgramVersion().c_str());
      return 0;
    case shell::CommandLine::Action::kUnknownOption:
      std::fprintf(stderr,
                   "brindlow: unknown option '%s'\n%s\n"
                   "(a directory whose name begins with \"-\" is given after --)\n",
                   Printable(line.option).c_str(), std::string(shell::kUsageLine).c_str());
      return 2;
    case shell::CommandLine::Action::kRun:
      break;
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
      status = shell::RunBrindlow(app, CommandTail(line.tail));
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
