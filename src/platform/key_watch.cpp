#include "platform/key_watch.h"

namespace platform {

std::optional<Key> KeyWatch::Poll(bool last) {
  const std::int64_t now = clock_.Micros();
  if (looked_ && !last && !lookNext_ && now - lastLook_ < kIntervalMicros) return std::nullopt;
  looked_ = true;
  lastLook_ = now;
  std::optional<Key> key = terminal_.PollKey();
  lookNext_ = key.has_value();
  return key;
}

}  // namespace platform
