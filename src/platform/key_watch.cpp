#include "platform/key_watch.h"

namespace platform {

std::optional<Key> KeyWatch::Poll(bool last) {
  const std::int64_t now = clock_.Micros();
  if (looked_ && !last && now - lastLook_ < kIntervalMicros) return std::nullopt;
  looked_ = true;
  lastLook_ = now;
  return terminal_.PollKey();
}

}  // namespace platform
