#pragma once
// A key as DOS reported it: one byte for an ordinary key, or a zero byte followed by the scan
// code of an extended key.
#include <cstdint>
#include <string>

namespace platform {

struct Key {
  bool extended = false;
  std::uint8_t code = 0;  // the character, or the scan code when extended

  friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr Key Char(std::uint8_t c) {
  return Key{false, c};
}
inline constexpr Key Extended(std::uint8_t scan) {
  return Key{true, scan};
}

// The key as the bytes DOS gave for it: an extended key is a zero byte and its scan code, which
// no name or keyword starts with.
inline std::string KeyBytes(Key key) {
  if (key.extended) return std::string{'\0', static_cast<char>(key.code)};
  return std::string(1, static_cast<char>(key.code));
}

namespace keys {
inline constexpr Key kEnter = Char(13);
inline constexpr Key kEsc = Char(27);
inline constexpr Key kBackspace = Char(8);
inline constexpr Key kTab = Char(9);
inline constexpr Key kSpace = Char(32);
inline constexpr Key kUp = Extended(72);
inline constexpr Key kDown = Extended(80);
inline constexpr Key kLeft = Extended(75);
inline constexpr Key kRight = Extended(77);
inline constexpr Key kPgUp = Extended(73);
inline constexpr Key kPgDn = Extended(81);
inline constexpr Key kHome = Extended(71);
inline constexpr Key kEnd = Extended(79);
inline constexpr Key kInsert = Extended(82);
inline constexpr Key kDelete = Extended(83);
// F1 to F10 are the scan codes 59 to 68.
inline constexpr Key F(int n) {
  return Extended(static_cast<std::uint8_t>(58 + n));
}
}  // namespace keys

}  // namespace platform
