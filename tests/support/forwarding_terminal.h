#pragma once
// A Terminal that passes every call to another one: the base of a test terminal that changes
// only a few calls, so that it names just those. And the ones that several tests use: the
// screen kept at every Present, and another user acting just before a key is read.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/key.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace testing_support {

class ForwardingTerminal : public platform::Terminal {
 public:
  explicit ForwardingTerminal(platform::Terminal& inner) : inner_(inner) {}

  std::optional<platform::Key> PollKey() override { return inner_.PollKey(); }
  platform::Key ReadKey() override { return inner_.ReadKey(); }
  void KeepForLater(platform::Key key) override { inner_.KeepForLater(key); }
  void Pause(int delayMs) override { inner_.Pause(delayMs); }
  void Beep() override { inner_.Beep(); }
  void Present() override { inner_.Present(); }
  void ShowCursor(bool visible) override { inner_.ShowCursor(visible); }

 protected:
  platform::Terminal& inner_;
};

// Keeps the screen, and the bells sounded through it so far, at every Present: what the user
// saw of work that neither waits nor polls. The scripted terminal's own snapshots are taken
// only at key reads and pauses, after such work.
class PresentingTerminal : public ForwardingTerminal {
 public:
  PresentingTerminal(platform::Terminal& inner, const platform::Screen& screen)
      : ForwardingTerminal(inner), screen_(screen) {}

  void Beep() override {
    ++beeps_;
    ForwardingTerminal::Beep();
  }
  void Present() override {
    presented.push_back(screen_);
    beepsAtPresent.push_back(beeps_);
    ForwardingTerminal::Present();
  }

  std::vector<platform::Screen> presented;
  std::vector<int> beepsAtPresent;

 private:
  const platform::Screen& screen_;
  int beeps_ = 0;
};

// Runs meanwhile once, just before the keyNo-th key is read (1 = the first): another user
// changing the files while the program waits for the user.
class MeanwhileTerminal final : public ForwardingTerminal {
 public:
  MeanwhileTerminal(platform::Terminal& inner, int keyNo, std::function<void()> meanwhile)
      : ForwardingTerminal(inner), keyNo_(keyNo), meanwhile_(std::move(meanwhile)) {}

  platform::Key ReadKey() override {
    if (++reads_ == keyNo_ && meanwhile_) std::exchange(meanwhile_, nullptr)();
    return ForwardingTerminal::ReadKey();
  }

 private:
  int keyNo_;
  int reads_ = 0;
  std::function<void()> meanwhile_;
};

}  // namespace testing_support
