// The terminal's key decoder on whatever the terminal could report: the input is a sequence of
// a selector byte and what it selects. Selector % 3: 0 a character (four bytes, any value
// wget_wch could give), 1 a function key name (up to the next zero byte), 2 the character
// behind an Esc (four bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"
#include "platform/curses_keys.h"
#include "platform/key.h"

namespace fuzz {

namespace {

using platform::curses::Input;
using platform::curses::InputKind;

char32_t Character(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4 && at < size; ++i, ++at) value = (value << 8) | data[at];
  return static_cast<char32_t>(value);
}

}  // namespace

int FuzzCursesKeys(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    const int selector = data[at++] % 3;
    if (selector == 0) {
      const char32_t ch = Character(data, size, at);
      const Input input = platform::curses::DecodeCharacter(ch);
      Check(input.kind != InputKind::kIgnored, "a character was neither a key nor refused");
      // An ordinary key is the byte that shows the character, or Enter or Backspace.
      if (input.kind == InputKind::kKey && !input.key.extended && ch >= 0x20 && ch != 0x7F)
        Check(platform::UnicodeToCodePage(ch) == input.key.code, "a character as another key");
    } else if (selector == 1) {
      const void* zero = std::memchr(data + at, 0, size - at);
      const std::size_t end =
          zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) : size;
      const std::string_view name(reinterpret_cast<const char*>(data + at), end - at);
      at = end < size ? end + 1 : end;
      const Input input = platform::curses::DecodeKeyName(name);
      // A function key is an extended key, but for the keypad's Enter and Backspace.
      if (input.kind == InputKind::kKey)
        Check(input.key.extended || input.key == platform::keys::kEnter ||
                  input.key == platform::keys::kBackspace,
              "a function key as an ordinary key");
      Check(input.kind != InputKind::kRefused, "a function key refused as a character");
    } else {
      const Input input = platform::curses::DecodeAltCharacter(Character(data, size, at));
      if (input.kind == InputKind::kKey) Check(input.key.extended, "Alt with a plain key");
    }
  }
  return 0;
}

}  // namespace fuzz
