/*
 * Copies text to the output one UTF-8 sequence at a time, replacing control characters and invalid
 * bytes with visible escapes.
 */
#include "convert/terminal_text.h"

#include "convert/text.h"

namespace convert {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes exactly two hex digits, from the low eight bits: 0x1B after "\x" gives \x1b.
void AppendCode(std::string& out, const char* prefix, unsigned code) {
  out += prefix;
  out.push_back(kHex[(code >> 4) & 0xf]);
  out.push_back(kHex[code & 0xf]);
}

}  // namespace

std::string TerminalSafe(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if (c == '\n')
        out += keepLineBreaks ? "\n" : "\\n";
      else if (c == '\r')
        out += "\\r";
      else if ((byte < 0x20 && c != '\t') || byte == 0x7f)
        AppendCode(out, "\\x", byte);
      else
        out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = Utf8SequenceLength(text, i, cp);
    // Only one byte is skipped, so a valid sequence right after a stray byte is still recognised.
    if (length == 0) {
      AppendCode(out, "\\x", byte);
      ++i;
    } else if (cp < 0xA0) {
      AppendCode(out, "\\u00", static_cast<unsigned>(cp));
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace convert
