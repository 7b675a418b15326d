#pragma once
// The real terminal: ncursesw on the process's controlling terminal (standard input and
// output). It shows the 80x25 grid in the top left corner, asks for a larger terminal when
// it is smaller, and turns the terminal's input into PC keys (see curses_keys.h).
//
// Characters that the PC character set cannot hold are dropped with a beep, so a user hears
// that a letter was refused; the program never sees them.
//
// The terminal is restored on every way out: Shutdown() or the destructor, std::exit, a
// std::terminate, and SIGINT, SIGTERM and SIGHUP (whose handler restores the modes saved at
// start with async-signal-safe calls only, then lets the signal end the process).
//
// Ctrl+C is an ordinary key (code 3), not an interrupt. Ctrl+Z gives the terminal back before
// the process stops and takes it again after fg, the screen sent anew, no typed key lost.
// SIGXFSZ is ignored, so a write past the file size limit fails as a full disk.
#include <memory>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace platform {

class CursesTerminal final : public Terminal {
 public:
  // Takes over the terminal; throws std::runtime_error when there is none to take.
  explicit CursesTerminal(const Screen& screen);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back as it was found. Afterwards every operation is a no-op (a read
  // throws TerminalGone). Safe to call twice.
  void Shutdown();

  std::optional<Key> PollKey() override;
  Key ReadKey() override;
  void KeepForLater(Key key) override;
  void Pause(int delayMs) override;
  void Beep() override;
  void Present() override;
  void ShowCursor(bool visible) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What stays on the terminal after the program has ended: the rows of the last screen down to
// the last one that is not blank, trailing blanks cut, as UTF-8 lines. A program on the PC left
// its last screen standing; a message written just before the end must stay readable after the
// terminal's own screen comes back. Empty for a cleared screen.
std::string ScreenTranscript(const Screen& screen);

}  // namespace platform
