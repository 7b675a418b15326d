#pragma once
// The PC character set as this program sees it: code page 850 above 127, the code page 437
// glyphs for the control codes, and the program's own upper-casing table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of a PC character byte (0 is shown as a blank).
char32_t CodePageToUnicode(std::uint8_t byte);

// The byte that shows a Unicode character, if the character set holds it.
std::optional<std::uint8_t> UnicodeToCodePage(char32_t codePoint);

// Fixed upper-casing: a-z and thirty-two code page 850 letters; every other byte unchanged.
std::uint8_t UpperCase(std::uint8_t byte);
std::string UpperCase(std::string_view text);
// The same into out, which has room for text.size() bytes: no string made.
void UpperCaseInto(std::string_view text, char* out);

// Host file names are UTF-8; inside the program names are PC bytes.
std::string CodePageToUtf8(std::string_view bytes);
// Returns nothing when the UTF-8 text holds a character the character set cannot show.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8);

// A host name that is UTF-8 but holds a character the character set cannot show (Cyrillic,
// Greek, CJK): inside the program such a name keeps its host bytes.
bool IsForeignHostName(std::string_view text);

// What the screen shows for a host name: each character the character set holds as its byte,
// any other (and any byte that is no UTF-8) as kReplacement. The program has no
// transliteration of its own; "?" can be no letter of a DOS name, so a shown name never
// passes for another directory's real one.
inline constexpr char kReplacement = '?';
std::string ShownHostName(std::string_view utf8);

// A host path with each component in the character set where it can be, and in its host bytes
// where it cannot (see IsForeignHostName).
std::string HostPathToCodePage(std::string_view utf8Path);

}  // namespace platform
