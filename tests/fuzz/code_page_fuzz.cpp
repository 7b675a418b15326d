// The code page conversions on any bytes, read both as PC text and as host UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"

namespace fuzz {

namespace {

// Bytes that stand for one character each way: not the control codes, whose glyphs come back
// as the letters that share them, nor code 0, shown as a blank.
bool Printable(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

int FuzzCodePage(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As PC text: it always has a UTF-8 form, that form always reads back, and what it reads
  // back as shows the same.
  const std::string utf8 = platform::CodePageToUtf8(bytes);
  const std::optional<std::string> back = platform::Utf8ToCodePage(utf8);
  Check(back.has_value(), "the UTF-8 form of PC text does not read back");
  Check(back->size() == bytes.size(), "PC text read back with another length");
  Check(platform::CodePageToUtf8(*back) == utf8, "PC text read back shows otherwise");
  if (Printable(bytes)) Check(*back == bytes, "printable PC text read back changed");

  // As host UTF-8: what reads goes back to the same UTF-8 where it holds no control codes.
  if (const std::optional<std::string> pc = platform::Utf8ToCodePage(bytes)) {
    Check(pc->size() <= bytes.size(), "PC text longer than its UTF-8");
    if (Printable(bytes)) Check(platform::CodePageToUtf8(*pc) == bytes, "UTF-8 came back changed");
  }

  // Upper-casing keeps the length, and what is upper-cased stays so.
  const std::string upper = platform::UpperCase(bytes);
  Check(upper.size() == bytes.size(), "upper-casing changed the length");
  Check(platform::UpperCase(upper) == upper, "upper-casing twice changed the text");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    Check(static_cast<std::uint8_t>(upper[i]) == platform::UpperCase(byte),
          "upper-casing of a text differs from that of its bytes");
  }
  return 0;
}

}  // namespace fuzz
