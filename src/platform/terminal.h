#pragma once
// The keyboard, speaker and display behind the Screen. The program writes only into the
// Screen; a terminal presents it whenever it waits for a key or pauses, and now and then while
// the program polls.
#include <optional>
#include <stdexcept>

#include "platform/key.h"

namespace platform {

// The terminal's input has ended (the window was closed): nobody can answer any more.
class TerminalGone : public std::runtime_error {
 public:
  TerminalGone() : std::runtime_error("the terminal's input has ended") {}
};

// The user pressed Esc at the note that the window is too small to show the program: the
// program ends as after a confirmed quit. Only a wait for a key raises it, where no file is
// held.
class QuitRequested : public std::runtime_error {
 public:
  QuitRequested() : std::runtime_error("the user quit at the note on the window size") {}
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // A key if one is waiting, without waiting for one.
  virtual std::optional<Key> PollKey() = 0;
  // Waits for a key and takes it.
  virtual Key ReadKey() = 0;
  // Gives back a key that was polled but is meant for what comes later (a key typed during a
  // wait): the next poll or read takes it, keys given back in the order they were given.
  virtual void KeepForLater(Key key) = 0;
  // Waits up to delayMs, or until a key is waiting; the key is left for the next read.
  virtual void Pause(int delayMs) = 0;
  virtual void Beep() = 0;
  // Shows the screen now (for long work that neither waits nor polls).
  virtual void Present() = 0;
  // While visible, the text cursor stands where the screen's cursor is: DOS showed it only
  // while a line was typed.
  virtual void ShowCursor(bool /*visible*/) {}
};

}  // namespace platform
