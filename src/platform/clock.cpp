#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace platform {

namespace {

std::int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Date SystemClock::Today() const {
  const time_t now = time(nullptr);
  struct tm local {};
  // The date as the user's clock on the wall reads it: local time, thread-safe.
  if (localtime_r(&now, &local) == nullptr) return Date{};
  return Date{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

std::int64_t SystemClock::Micros() const {
  return SteadyMicros();
}

std::int64_t FixedClock::Micros() const {
  return SteadyMicros();
}

std::int64_t ScriptedClock::Micros() const {
  ++readings_;
  now_ += step_;
  return now_;
}

}  // namespace platform
