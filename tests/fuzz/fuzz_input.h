#pragma once
// How a fuzz input is read: split into parts at a separator, and key scripts as DOS gave the
// keys (a zero byte and the scan code for an extended key).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted_terminal.h"

namespace fuzz {

// Between the parts of an input; also in the dictionaries, so that the fuzzer can make parts.
inline constexpr std::string_view kSeparator = "|--|";

// count parts; the last takes the rest, separators included. A part that the input does not
// reach is missing (a file that does not exist), which differs from an empty one.
std::vector<std::optional<std::string>> Split(const std::uint8_t* data, std::size_t size,
                                              std::size_t count);

// Each byte an ordinary key; a zero byte and the byte behind it an extended key (a zero byte
// at the very end is dropped).
void AddKeys(platform::ScriptedTerminal& terminal, std::string_view script);

// Ends the fuzz process when an invariant fails, so that the fuzzer keeps the input.
void Check(bool holds, const char* what);

}  // namespace fuzz
