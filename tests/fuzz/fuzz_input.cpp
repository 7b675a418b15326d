/*
 * Turns raw fuzz bytes into the parts and keystrokes that a target works on, and aborts the
 * process when a target's check does not hold.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

std::vector<std::optional<std::string>> Split(const std::uint8_t* data, std::size_t size,
                                              std::size_t count) {
  std::vector<std::optional<std::string>> parts(count);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 == count) {
      parts[i] = std::string(rest);
      break;
    }
    const std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) {
      parts[i] = std::string(rest);
      // The parts behind this one stay nullopt: "x|--|y" with a count of 3 gives "x", "y" and a
      // missing third.
      break;
    }
    parts[i] = std::string(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  return parts;
}

void AddKeys(platform::ScriptedTerminal& terminal, std::string_view script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(script[i]);
    if (byte != 0) {
      terminal.Add(platform::Char(byte));
    } else if (i + 1 < script.size()) {
      // The increment takes the scan code out of the loop too, so the bytes 0, 59, 65 become
      // Extended(59), then Char(65).
      terminal.Add(platform::Extended(static_cast<std::uint8_t>(script[++i])));
    }
  }
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz invariant failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
