#pragma once
// A terminal for tests: keys come from a script, waits return at once (virtual time), and a
// read with an empty script ends the routine under test with ScriptExhausted, so that no test
// can hang.
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace platform {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script is empty") {}
};

class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(const Screen& screen) : screen_(screen) {}

  void Add(Key key) { script_.push_back(key); }
  void Add(std::initializer_list<Key> keys) { script_.insert(script_.end(), keys); }
  // Each byte of the text as an ordinary key.
  void Type(std::string_view text);
  std::size_t Pending() const { return script_.size(); }
  // A key that is typed only when the clock reaches atMicros: until then the script looks
  // empty to a poll and a read. Keys typed so come after the script's, in the order given.
  void AddAt(const ScriptedClock& clock, std::int64_t atMicros, Key key);

  std::optional<Key> PollKey() override;
  Key ReadKey() override;
  void KeepForLater(Key key) override;
  void Pause(int delayMs) override;
  void Beep() override { ++beeps_; }
  void Present() override {}

  int Beeps() const { return beeps_; }
  // Total of all pauses, in milliseconds of virtual time.
  long long PausedMs() const { return pausedMs_; }
  // The screen as it stood at every key read and pause, oldest first.
  const std::vector<Screen>& Snapshots() const { return snapshots_; }
  // The bells sounded so far, at every snapshot.
  const std::vector<int>& SnapshotBeeps() const { return snapshotBeeps_; }
  void KeepSnapshots(bool keep) { keepSnapshots_ = keep; }
  // Every PollKey so far, with a key or without: what asking the keyboard costs a real
  // terminal.
  long long Polls() const { return polls_; }
  // Polls that find no key before the script counts as exhausted.
  void SetEmptyPollLimit(long long limit) { emptyPollLimit_ = limit; }

 private:
  const Screen& screen_;
  std::deque<Key> script_;
  std::size_t kept_ = 0;  // keys given back, at the front of the script
  int beeps_ = 0;
  long long pausedMs_ = 0;
  long long emptyPolls_ = 0;
  long long polls_ = 0;
  struct Timed {
    const ScriptedClock* clock;
    std::int64_t atMicros;
    Key key;
  };
  std::deque<Timed> timed_;
  // Moves the timed keys whose time has come into the script.
  void TypeDueKeys();
  long long emptyPollLimit_ = 100000;
  bool keepSnapshots_ = false;
  void Snapshot();
  std::vector<Screen> snapshots_;
  std::vector<int> snapshotBeeps_;
};

}  // namespace platform
