#pragma once
// Today's date, and a clock that only goes forward for long work that looks at the keyboard
// now and then. Pauses belong to the terminal.
#include <cstdint>

namespace platform {

struct Date {
  int month = 1;
  int day = 1;
  int year = 1980;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() const = 0;
  // Microseconds from some fixed start; never goes back, whatever the time of day does.
  virtual std::int64_t Micros() const = 0;
};

class SystemClock final : public Clock {
 public:
  Date Today() const override;
  std::int64_t Micros() const override;
};

// A fixed date on the machine's own running clock (the benchmarks, the tools).
class FixedClock final : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date Today() const override { return date_; }
  std::int64_t Micros() const override;

 private:
  Date date_;
};

// For tests: a fixed date, and time that moves only when told, or by a step before every
// reading, so that the work between two readings seems to take that long.
class ScriptedClock final : public Clock {
 public:
  explicit ScriptedClock(Date date) : date_(date) {}
  Date Today() const override { return date_; }
  std::int64_t Micros() const override;

  void Advance(std::int64_t micros) { now_ += micros; }
  void StepEachReading(std::int64_t micros) { step_ = micros; }
  long long Readings() const { return readings_; }
  // The time now, without reading the clock as the program does (no step, no count).
  std::int64_t Now() const { return now_; }

 private:
  Date date_;
  mutable std::int64_t now_ = 0;  // as the latest reading gave it
  mutable long long readings_ = 0;
  std::int64_t step_ = 0;
};

}  // namespace platform
