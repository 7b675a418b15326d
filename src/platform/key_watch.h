#pragma once
// How long work looks at the keyboard: by the clock, not by the step. Asking the terminal
// costs system calls, and a step of the work may take a microsecond, so a look every step
// would cost more than the work. The first look is made at once (a key typed ahead), then at
// most one per interval of work, and the caller makes the last one at the end. A look that
// finds a key is followed by a look at the next step, so that keys typed ahead are taken one
// a step, as a look every step would take them.
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/key.h"
#include "platform/terminal.h"

namespace platform {

class KeyWatch {
 public:
  // Well under what a person notices between a key and its effect.
  static constexpr std::int64_t kIntervalMicros = 20000;

  KeyWatch(Terminal& terminal, const Clock& clock) : terminal_(terminal), clock_(clock) {}

  // Whether the work has come to a look: the first call, one an interval after the last
  // look, one right after a look that found a key, or the last call of the work (last).
  bool Due(bool last = false);
  // The key waiting, if any; made when Due says so.
  std::optional<Key> Look();

 private:
  Terminal& terminal_;
  const Clock& clock_;
  bool looked_ = false;
  bool lookNext_ = false;
  std::int64_t lastLook_ = 0;
};

}  // namespace platform
