#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The code page 437 glyphs of the control codes. Ordinary codecs treat these bytes as
// controls, but the PC shows them as pictures, and the program draws with some of them
// (4 diamond, 16 pointer). Code 0 is a blank cell.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr char32_t kHouse = U'\u2302';  // the glyph of 127

// Code page 850, bytes 128 to 255. Its frames, shades and blocks sit at the same codes as in
// code page 437; the letters that replaced some of 437's frames are what the upper-casing
// table speaks of.
constexpr std::array<char32_t, 128> kHighHalf = {
    // 80
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    // 90
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00F8',
    U'\u00A3',
    U'\u00D8',
    U'\u00D7',
    U'\u0192',
    // A0
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u00AE',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // B0
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u00C1',
    U'\u00C2',
    U'\u00C0',
    U'\u00A9',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u00A2',
    U'\u00A5',
    U'\u2510',
    // C0
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u00E3',
    U'\u00C3',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u00A4',
    // D0
    U'\u00F0',
    U'\u00D0',
    U'\u00CA',
    U'\u00CB',
    U'\u00C8',
    U'\u0131',
    U'\u00CD',
    U'\u00CE',
    U'\u00CF',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u00A6',
    U'\u00CC',
    U'\u2580',
    // E0
    U'\u00D3',
    U'\u00DF',
    U'\u00D4',
    U'\u00D2',
    U'\u00F5',
    U'\u00D5',
    U'\u00B5',
    U'\u00FE',
    U'\u00DE',
    U'\u00DA',
    U'\u00DB',
    U'\u00D9',
    U'\u00FD',
    U'\u00DD',
    U'\u00AF',
    U'\u00B4',
    // F0
    U'\u00AD',
    U'\u00B1',
    U'\u2017',
    U'\u00BE',
    U'\u00B6',
    U'\u00A7',
    U'\u00F7',
    U'\u00B8',
    U'\u00B0',
    U'\u00A8',
    U'\u00B7',
    U'\u00B9',
    U'\u00B3',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

// The program's upper-casing table: lower-case code page 850 letters and what they become.
// Three of them (y with diaeresis and the two ordinal indicators) become plain ASCII letters.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 32> kUpperPairs = {{
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
    {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
    {0x97, 0xEB}, {0x98, 0x59}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0},
    {0xA3, 0xE9}, {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}, {0xC6, 0xC7}, {0xE4, 0xE5},
    {0xE7, 0xE8}, {0xEC, 0xED},
}};

constexpr std::array<std::uint8_t, 256> MakeUpperTable() {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i);
  for (std::size_t c = 'a'; c <= 'z'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  for (const auto& [from, to] : kUpperPairs) table[from] = to;
  return table;
}

constexpr std::array<std::uint8_t, 256> kUpperTable = MakeUpperTable();

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at pos and advances pos; nothing for a malformed sequence
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + extra >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return cp;
}

}  // namespace

char32_t CodePageToUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kHouse;
  if (byte < 0x80) return byte;
  return kHighHalf[byte - 0x80];
}

std::optional<std::uint8_t> UnicodeToCodePage(char32_t codePoint) {
  // ASCII stands for itself, control codes included: a typed Tab or a name read from the
  // host is the byte it is.
  if (codePoint < 0x80) return static_cast<std::uint8_t>(codePoint);
  // Code page 850 first: the pilcrow and the section sign are both control glyphs (14h, 15h)
  // and letters of the high half (F4h, F5h), and typed text means the letters.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
  for (std::size_t i = 1; i < kControlGlyphs.size(); ++i)
    if (kControlGlyphs[i] == codePoint) return static_cast<std::uint8_t>(i);
  if (codePoint == kHouse) return 0x7F;
  return std::nullopt;
}

std::uint8_t UpperCase(std::uint8_t byte) {
  return kUpperTable[byte];
}

std::string UpperCase(std::string_view text) {
  std::string out(text.size(), '\0');
  UpperCaseInto(text, out.data());
  return out;
}

void UpperCaseInto(std::string_view text, char* out) {
  // Names and blanks are mostly plain ASCII: eight such bytes at a time, a-z less 20h.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) {
      for (std::size_t k = i; k < i + 8; ++k)
        out[k] = static_cast<char>(kUpperTable[static_cast<unsigned char>(text[k])]);
      continue;
    }
    // Every byte is below 80h, so no sum carries into the next byte: the high bit of each
    // byte tells whether it is at least 'a', and whether it is past 'z'.
    const std::uint64_t atLeastA = word + (0x80 - 'a') * kOnes;
    const std::uint64_t pastZ = word + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = atLeastA & ~pastZ & kHighBits;
    word -= lower >> 2;
    std::memcpy(out + i, &word, 8);
  }
  for (; i < text.size(); ++i)
    out[i] = static_cast<char>(kUpperTable[static_cast<unsigned char>(text[i])]);
}

std::string CodePageToUtf8(std::string_view bytes) {
  // Printable ASCII stands for itself, and most fields are nothing else: copied at once.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, CodePageToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = NextCodePoint(utf8, pos);
    if (!cp) return std::nullopt;
    const auto byte = UnicodeToCodePage(*cp);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

bool IsForeignHostName(std::string_view text) {
  bool foreign = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto cp = NextCodePoint(text, pos);
    if (!cp) return false;
    if (!UnicodeToCodePage(*cp)) foreign = true;
  }
  return foreign;
}

std::string ShownHostName(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const auto cp = NextCodePoint(utf8, pos);
    if (pos == start) ++pos;  // never stand still on a broken byte
    const auto byte = cp ? UnicodeToCodePage(*cp) : std::nullopt;
    out.push_back(byte ? static_cast<char>(*byte) : kReplacement);
  }
  return out;
}

std::string HostPathToCodePage(std::string_view utf8Path) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= utf8Path.size()) {
    std::size_t next = utf8Path.find_first_of("/\\", pos);
    if (next == std::string_view::npos) next = utf8Path.size();
    const std::string_view part = utf8Path.substr(pos, next - pos);
    out += Utf8ToCodePage(part).value_or(std::string(part));
    if (next < utf8Path.size()) out += utf8Path[next];
    pos = next + 1;
  }
  return out;
}

}  // namespace platform
