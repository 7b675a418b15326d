/*
 * Paces keyboard polling: Due stamps the time when it grants a look, and Look's result decides
 * whether the next Due skips the interval.
 */
#include "platform/key_watch.h"

namespace platform {

bool KeyWatch::Due(bool last) {
  const std::int64_t now = clock_.Micros();
  if (looked_ && !last && !lookNext_ && now - lastLook_ < kIntervalMicros) return false;
  looked_ = true;
  lastLook_ = now;
  return true;
}

std::optional<Key> KeyWatch::Look() {
  std::optional<Key> key = terminal_.PollKey();
  lookNext_ = key.has_value();
  return key;
}

}  // namespace platform
