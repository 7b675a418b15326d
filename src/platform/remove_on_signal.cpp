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
std::array<bool, kEndingSignals.size()> gInstalled{};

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

// Checked at every arming, not once: a default restored since (the terminal's end puts back
// what it found) would otherwise leave the file behind. A handler set since ours is left in
// place: the handlers of this program that come later (the private directory's) pass a signal
// on to the one before them, and putting ours in front of one that already passes to ours
// would make the two call each other forever.
void Install() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction now {};
    if (sigaction(kEndingSignals[i], nullptr, &now) != 0) continue;
    const bool plain = (now.sa_flags & SA_SIGINFO) == 0;
    if (plain && now.sa_handler == OnEndingSignalRemoveTemporary) continue;
    // A signal the user chose to ignore (nohup) stays ignored.
    if (plain && now.sa_handler == SIG_IGN) continue;
    if (gInstalled[i] && !(plain && now.sa_handler == SIG_DFL)) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignalRemoveTemporary;
    sigemptyset(&action.sa_mask);
    gPrevious[i] = now;
    gInstalled[i] = true;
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
