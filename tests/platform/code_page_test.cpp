#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {
namespace {

// The pilcrow and the section sign are control glyphs (14h, 15h) and letters of code page 850
// (F4h, F5h) at once; the way back gives the letters.
constexpr std::uint8_t kPilcrowGlyph = 0x14;
constexpr std::uint8_t kSectionGlyph = 0x15;

TEST(CodePage, EveryByteComesBackFromItsUnicode) {
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t cp = CodePageToUnicode(byte);
    std::uint8_t expected = byte;
    if (byte == kPilcrowGlyph) expected = 0xF4;
    if (byte == kSectionGlyph) expected = 0xF5;
    EXPECT_EQ(UnicodeToCodePage(cp), std::optional<std::uint8_t>(expected))
        << "byte " << b << " shown as U+" << std::hex << static_cast<std::uint32_t>(cp);
  }
}

TEST(CodePage, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t cp;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x04, U'\u2666'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'},
      {0x1E, U'\u25B2'}, {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x81, U'\u00FC'}, {0x9F, U'\u0192'}, {0xB0, U'\u2591'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'},
      {0xB5, U'\u00C1'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xD5, U'\u0131'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xF2, U'\u2017'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodePageToUnicode(c.byte), c.cp) << "byte 0x" << std::hex << int{c.byte};
}

TEST(CodePage, CharactersItCannotHold) {
  // Frames that only code page 437 has, the euro, a CJK letter, an emoji.
  for (char32_t cp : {U'\u2561', U'\u2553', U'\u20AC', U'\u4E00', U'\U0001F600'})
    EXPECT_EQ(UnicodeToCodePage(cp), std::nullopt)
        << "U+" << std::hex << static_cast<std::uint32_t>(cp);
}

TEST(CodePage, UpperCaseIsTheProgramsTable) {
  const std::map<int, int> pairs = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
      {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
      {0x97, 0xEB}, {0x98, 0x59}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0},
      {0xA3, 0xE9}, {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}, {0xC6, 0xC7}, {0xE4, 0xE5},
      {0xE7, 0xE8}, {0xEC, 0xED},
  };
  for (int b = 0; b < 256; ++b) {
    int expected = b;
    if (b >= 'a' && b <= 'z') expected = b - 'a' + 'A';
    if (const auto found = pairs.find(b); found != pairs.end()) expected = found->second;
    EXPECT_EQ(UpperCase(static_cast<std::uint8_t>(b)), expected) << "byte 0x" << std::hex << b;
  }
}

TEST(CodePage, UpperCaseOfText) {
  EXPECT_EQ(UpperCase(std::string("m\x81ller, ren\x82 \x98") + '\0' + "~"),
            std::string("M\x9ALLER, REN\x90 Y") + '\0' + "~");
}

// Text is upper-cased several bytes at a time; every byte, at every place in a run of plain
// ASCII and beside a high byte, must come out as the table says.
TEST(CodePage, UpperCaseOfTextIsTheTableAtEveryPlace) {
  for (int b = 0; b < 256; ++b) {
    for (std::size_t at = 0; at < 19; ++at) {
      for (const char filler : {'a', 'Z', ' ', '`', '{', '\x81'}) {
        std::string text(19, filler);
        text[at] = static_cast<char>(b);
        std::string expected;
        for (char c : text) expected += static_cast<char>(UpperCase(static_cast<std::uint8_t>(c)));
        ASSERT_EQ(UpperCase(text), expected) << "byte 0x" << std::hex << b << " at " << at;
      }
    }
  }
}

TEST(CodePage, Utf8Conversion) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"M\x81ller", "M\xC3\xBCller"},
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // a frame's top
      {"\x10 \x04", "\xE2\x96\xBA \xE2\x99\xA6"},                // pointer, diamond
      {"\xD5", "\xC4\xB1"},                                      // dotless i
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageToUtf8(c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCodePage(c.utf8), std::optional<std::string>(c.bytes)) << c.utf8;
  }
}

TEST(CodePage, Utf8ThatCannotBeHeld) {
  const std::string cases[] = {
      "price \xE2\x82\xAC",  // the euro: valid UTF-8, not in the character set
      "\xF0\x9F\x98\x80",    // an emoji
      "caf\xC3",             // cut short
      "\xC0\x80",            // overlong NUL
      "\xE0\x80\xAF",        // overlong slash
      "\xED\xA0\x80",        // a surrogate
      "\xF4\x90\x80\x80",    // beyond U+10FFFF
      "\xFF",                // never a UTF-8 byte
      "\x80rest",            // a continuation byte without a lead
      "\xC3\x28",            // a lead without its continuation
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCodePage(c), std::nullopt) << "case " << c;
}

TEST(CodePage, AllBytesSurviveUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != kPilcrowGlyph && b != kSectionGlyph) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all)), std::optional<std::string>(all));
}

// Host names as the screen shows them, and as the command tail keeps them: a name the code
// page cannot spell keeps its host bytes and shows "?" for each character it lacks.
TEST(CodePage, HostNamesOutsideTheCodePage) {
  const struct {
    std::string host;
    bool foreign;
    std::string shown;
  } cases[] = {
      {"caf\xC3\xA9", false, "caf\x82"},
      {"\xD0\x9A\xD0\xBE", true, "??"},
      {"a\xE9\x80\xA3"
       "b",
       true, "a?b"},
      {"caf\xE9", false, "caf?"},  // Latin-1, no UTF-8: not a name kept in its bytes either
      {"\xE9\x80", false, "??"},   // a cut sequence
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsForeignHostName(c.host), c.foreign) << c.host;
    EXPECT_EQ(ShownHostName(c.host), c.shown) << c.host;
  }
  EXPECT_EQ(HostPathToCodePage("/tmp/caf\xC3\xA9/\xD0\x9A/x"), "/tmp/caf\x82/\xD0\x9A/x");
  EXPECT_EQ(HostPathToCodePage("a\\caf\xC3\xA9 b/"), "a\\caf\x82 b/");
}

}  // namespace
}  // namespace platform
