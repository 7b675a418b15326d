#include "convert/terminal_text.h"

namespace convert {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendCode(std::string& out, const char* prefix, unsigned code) {
  out += prefix;
  out.push_back(kHex[(code >> 4) & 0xf]);
  out.push_back(kHex[code & 0xf]);
}

// The length of the valid UTF-8 sequence at text[i], or 0 where none starts.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t length = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c >> 6) != 2) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms and surrogates are not UTF-8.
  if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) ||
      (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
    return 0;
  return length;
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
    const std::size_t length = SequenceLength(text, i, cp);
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
