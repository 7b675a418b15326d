#pragma once
// Today's date. Pauses belong to the terminal.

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
};

class SystemClock final : public Clock {
 public:
  Date Today() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date Today() const override { return date_; }

 private:
  Date date_;
};

}  // namespace platform
