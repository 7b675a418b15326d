#pragma once
// The terminal of a program that has none: brindlow-convert talks on its standard streams, and
// nothing it runs waits for a key.
#include "platform/terminal.h"

namespace convert {

class NoTerminal final : public platform::Terminal {
 public:
  std::optional<platform::Key> PollKey() override { return std::nullopt; }
  platform::Key ReadKey() override { throw platform::TerminalGone(); }
  void Pause(int /*delayMs*/) override {}
  void Beep() override {}
  void Present() override {}
};

}  // namespace convert
