#include "platform/remove_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/ending_signals.h"

namespace platform {

namespace {

// The handler only reads what is here and calls unlink(2), sigaction(2), signal(2) and
// raise(3), which are async-signal-safe. A slot's path is written before it is armed.
constexpr std::size_t kSlots = 4;  // a command writes two temporary files at most at once

std::array<std::array<char, PATH_MAX>, kSlots> gPaths{};
std::array<volatile sig_atomic_t, kSlots> gArmed{};
pid_t gOwner = 0;  // a forked child must not remove its parent's files
std::array<struct sigaction, kEndingSignals.size()> gPrevious{};

extern "C" void OnEndingSignalRemoveTemporary(int signalNumber) {
  const int savedErrno = errno;
  if (getpid() == gOwner) {
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (!gArmed[i]) continue;
      gArmed[i] = 0;
      unlink(gPaths[i].data());
    }
  }
  if (const std::size_t index = EndingSignalIndex(signalNumber); index < kEndingSignals.size()) {
    PassOnSignal(gPrevious[index], signalNumber);
  }
  errno = savedErrno;
}

// Checked at every arming, not once: a handler set since (the terminal's, or a default
// restored) would otherwise run instead of this one, which then calls it after its own work.
void Install() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction now {};
    if (sigaction(kEndingSignals[i], nullptr, &now) != 0) continue;
    if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == OnEndingSignalRemoveTemporary)
      continue;
    // A signal the user chose to ignore (nohup) stays ignored.
    if ((now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignalRemoveTemporary;
    sigemptyset(&action.sa_mask);
    gPrevious[i] = now;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) return;
  Install();
  gOwner = getpid();
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (gArmed[i]) continue;
    std::memcpy(gPaths[i].data(), hostPath.c_str(), hostPath.size() + 1);
    gArmed[i] = 1;
    slot_ = static_cast<int>(i);
    return;
  }
}

RemoveOnSignal::~RemoveOnSignal() {
  if (slot_ >= 0) gArmed[static_cast<std::size_t>(slot_)] = 0;
}

void IgnoreFileSizeSignal() {
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
