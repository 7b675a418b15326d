#pragma once
// What a terminal would obey in text that a program prints: a line (ended by a line feed, or
// a carriage return and a line feed) may hold no control byte but the tab. For what goes to
// the terminal as messages, the C1 controls are refused too, both as U+0080 to U+009F in
// UTF-8 and as a raw byte 0x80 to 0x9F that no valid UTF-8 sequence takes (an 8-bit CSI).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// The length of the valid UTF-8 sequence at text[at], 0 when none starts there.
inline std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// The first line of text that holds a control byte other than the tab (and, with c1, a C1
// control), nothing when every line is safe. A carriage return is allowed only just before a
// line feed.
inline std::optional<std::string> FirstUnsafeLine(std::string_view text, bool c1) {
  std::size_t lineStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      lineStart = ++i;
      continue;
    }
    bool unsafe = false;
    std::size_t step = 1;
    if (b == '\r') {
      unsafe = i + 1 >= text.size() || text[i + 1] != '\n';
    } else if (b < 0x20 || b == 0x7F) {
      unsafe = b != '\t';
    } else if (b >= 0x80 && c1) {
      step = Utf8SequenceAt(text, i);
      if (step == 0) {
        unsafe = b <= 0x9F;
        step = 1;
      } else {
        unsafe = b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      }
    }
    if (unsafe) {
      const std::size_t end = text.find('\n', i);
      return std::string(
          text.substr(lineStart, end == std::string_view::npos ? end : end - lineStart));
    }
    i += step;
  }
  return std::nullopt;
}

}  // namespace testing_support
