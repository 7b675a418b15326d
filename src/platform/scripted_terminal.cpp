/*
 * Plays a queue of scripted keys to the routine under test: polls and reads first append timed
 * keys that are due, then take from the front, where returned keys wait.
 */
#include "platform/scripted_terminal.h"

namespace platform {

void ScriptedTerminal::Type(std::string_view text) {
  for (char c : text) script_.push_back(Char(static_cast<std::uint8_t>(c)));
}

void ScriptedTerminal::KeepForLater(Key key) {
  // With kept_ at 2 the key goes in at index 2, behind the two given back earlier.
  script_.insert(script_.begin() + static_cast<std::ptrdiff_t>(kept_++), key);
}

void ScriptedTerminal::AddAt(const ScriptedClock& clock, std::int64_t atMicros, Key key) {
  timed_.push_back({&clock, atMicros, key});
}

void ScriptedTerminal::TypeDueKeys() {
  // Only the front is checked, so a key due sooner but added later waits behind it.
  while (!timed_.empty() && timed_.front().clock->Now() >= timed_.front().atMicros) {
    script_.push_back(timed_.front().key);
    timed_.pop_front();
  }
}

std::optional<Key> ScriptedTerminal::PollKey() {
  ++polls_;
  if (kept_ > 0) --kept_;
  TypeDueKeys();
  if (script_.empty()) {
    // A routine that polls forever on an empty script would hang the test run.
    if (++emptyPolls_ > emptyPollLimit_) throw ScriptExhausted();
    return std::nullopt;
  }
  // Only empty polls in a row count towards the limit.
  emptyPolls_ = 0;
  Key key = script_.front();
  script_.pop_front();
  return key;
}

void ScriptedTerminal::Snapshot() {
  if (!keepSnapshots_) return;
  snapshots_.push_back(screen_);
  // Pushed together with the screen copy, so both lists share an index.
  snapshotBeeps_.push_back(beeps_);
}

Key ScriptedTerminal::ReadKey() {
  Snapshot();
  if (kept_ > 0) --kept_;
  TypeDueKeys();
  if (script_.empty()) throw ScriptExhausted();
  emptyPolls_ = 0;
  Key key = script_.front();
  script_.pop_front();
  return key;
}

void ScriptedTerminal::Pause(int delayMs) {
  Snapshot();
  pausedMs_ += delayMs;
}

}  // namespace platform
