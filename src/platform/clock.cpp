#include "platform/clock.h"

#include <time.h>

namespace platform {

Date SystemClock::Today() const {
  const time_t now = time(nullptr);
  struct tm local {};
  // The date as the user's clock on the wall reads it: local time, thread-safe.
  if (localtime_r(&now, &local) == nullptr) return Date{};
  return Date{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace platform
