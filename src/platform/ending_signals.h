#pragma once
// The signals that end the program from outside, and how a handler of ours passes one on to
// the handler that was there before it. Used inside signal handlers: async-signal-safe only.
#include <signal.h>

#include <array>
#include <cstddef>

namespace platform {

inline constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// The place of signalNumber in kEndingSignals; kEndingSignals.size() for another signal.
inline std::size_t EndingSignalIndex(int signalNumber) {
  std::size_t index = 0;
  while (index < kEndingSignals.size() && kEndingSignals[index] != signalNumber) ++index;
  return index;
}

// Runs what before would have done with the signal: its handler, or, for the default action,
// the default action itself once this handler returns (the signal is blocked meanwhile).
inline void PassOnSignal(const struct sigaction& before, int signalNumber) {
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
    before.sa_sigaction(signalNumber, nullptr, nullptr);
  } else if (before.sa_handler == SIG_DFL) {
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
  } else if (before.sa_handler != SIG_IGN) {
    before.sa_handler(signalNumber);
  }
}

}  // namespace platform
