/*
 * Checks how the input that curses delivers becomes PC keys, by three routes: names of function
 * keys, characters typed with Alt, and plain characters. Each table pairs an input with the
 * expected Input, made of a kind and a key. A default Input means that the PC has no such key,
 * while kRefused marks a character that the code page cannot hold, so the two outcomes must stay
 * distinct.
 */
#include "platform/curses_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace platform::curses {
namespace {

constexpr Input K(Key key) {
  return Input{InputKind::kKey, key};
}

// Function keys are numbered in blocks of twelve: 1 to 12 plain, then Shift from 13, Ctrl from 25,
// Ctrl-Shift from 37 and Alt from 49. So 22 is 12 + 10, Shift-F10, and its code is 84 + 9 = 93.
// F11 and F12 do not continue that run of codes; Shift-F12 is 136.
TEST(CursesKeys, FunctionKeyNames) {
  struct Case {
    std::string_view name;
    Input expected;
  };
  // The digit that ends names such as kUP6 is the modifier: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl-Shift.
  // Shift is dropped on these keys, so kDC2 is plain Delete, and a digit outside the known ones,
  // as in kUP9, gives no key.
  const Case cases[] = {
      {"KEY_UP", K(keys::kUp)},
      {"KEY_DOWN", K(keys::kDown)},
      {"KEY_LEFT", K(keys::kLeft)},
      {"KEY_RIGHT", K(keys::kRight)},
      {"KEY_PPAGE", K(keys::kPgUp)},
      {"KEY_NPAGE", K(keys::kPgDn)},
      {"KEY_HOME", K(keys::kHome)},
      {"KEY_END", K(keys::kEnd)},
      {"KEY_IC", K(keys::kInsert)},
      {"KEY_DC", K(keys::kDelete)},
      {"KEY_ENTER", K(keys::kEnter)},
      {"KEY_BACKSPACE", K(keys::kBackspace)},
      {"KEY_F(1)", K(keys::F(1))},
      {"KEY_F(9)", K(keys::F(9))},
      {"KEY_F(10)", K(keys::F(10))},
      {"KEY_F(11)", K(Extended(133))},
      {"KEY_F(12)", K(Extended(134))},
      {"KEY_F(13)", K(Extended(84))},   // Shift-F1
      {"KEY_F(22)", K(Extended(93))},   // Shift-F10
      {"KEY_F(24)", K(Extended(136))},  // Shift-F12
      {"KEY_F(25)", K(Extended(94))},   // Ctrl-F1
      {"KEY_F(49)", K(Extended(104))},  // Alt-F1
      {"KEY_F(60)", K(Extended(140))},  // Alt-F12
      {"KEY_A1", K(keys::kHome)},       // keypad 7
      {"KEY_A3", K(keys::kPgUp)},
      {"KEY_C1", K(keys::kEnd)},
      {"KEY_C3", K(keys::kPgDn)},
      {"KEY_BTAB", K(Extended(15))},
      {"KEY_SR", K(keys::kUp)},  // Shift-Up is Up on the PC
      {"KEY_SLEFT", K(keys::kLeft)},
      {"KEY_SDC", K(keys::kDelete)},
      {"kLFT5", K(Extended(115))},  // Ctrl-Left
      {"kRIT5", K(Extended(116))},
      {"kHOM5", K(Extended(119))},
      {"kEND5", K(Extended(117))},
      {"kPRV5", K(Extended(132))},
      {"kNXT5", K(Extended(118))},
      {"kUP6", K(Extended(141))},  // Ctrl-Shift-Up counts as Ctrl-Up
      {"kDN3", K(Extended(160))},  // Alt-Down
      {"kDN", K(keys::kDown)},     // Shift-Down
      {"kDC2", K(keys::kDelete)},
      {"KEY_MOUSE", Input{}},
      {"KEY_F(0)", Input{}},
      {"KEY_F(-2147483648)", Input{}},  // no arithmetic on a number below 1
      {"KEY_F(40)", Input{}},           // Ctrl-Shift-F4: the PC has no such key
      {"KEY_F(64)", Input{}},
      {"KEY_F(x)", Input{}},
      {"KEY_F(1", Input{}},
      {"kUP9", Input{}},
      {"kpADD", Input{}},
      {"", Input{}},
  };
  for (const auto& c : cases) {
    const Input got = DecodeKeyName(c.name);
    EXPECT_EQ(got, c.expected) << c.name << ": got kind " << static_cast<int>(got.kind)
                               << " extended " << got.key.extended << " code " << int{got.key.code};
  }
}

// Letters give the scan code of their place on the keyboard, whatever their case: q is 16, a is
// 30, z is 44. Digits give the codes of F1 to F10 instead, so 1 is 59 and 0, as the tenth, is 68.
TEST(CursesKeys, AltWithAKey) {
  struct Case {
    char32_t ch;
    Input expected;
  };
  const Case cases[] = {
      {U'a', K(Extended(30))}, {U'A', K(Extended(30))}, {U'q', K(Extended(16))},
      {U'm', K(Extended(50))}, {U'z', K(Extended(44))}, {U'1', K(Extended(59))},
      {U'2', K(Extended(60))}, {U'9', K(Extended(67))}, {U'0', K(Extended(68))},
      {U'-', Input{}},         {U'\u00FC', Input{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeAltCharacter(c.ch), c.expected)
        << "Alt with U+" << std::hex << static_cast<std::uint32_t>(c.ch);
}

// Enter and Backspace each arrive as either of two characters, and both must give the same key.
// Characters beyond ASCII take their code page byte, so the pound sign becomes 9Ch.
TEST(CursesKeys, Characters) {
  struct Case {
    char32_t ch;
    Input expected;
  };
  const Case cases[] = {
      {U'\n', K(keys::kEnter)},
      {U'\r', K(keys::kEnter)},
      {0x7F, K(keys::kBackspace)},
      {0x08, K(keys::kBackspace)},
      {0x1B, K(keys::kEsc)},
      {U'\t', K(keys::kTab)},
      {U' ', K(keys::kSpace)},
      {0x01, K(Char(1))},  // Ctrl-A
      {0x00, K(Extended(3))},
      {U'a', K(Char('a'))},
      {U'~', K(Char('~'))},
      {U'\u00FC', K(Char(0x81))},  // u with diaeresis
      {U'\u00C9', K(Char(0x90))},
      {U'\u00B6', K(Char(0xF4))},  // the pilcrow is the letter, not the control glyph
      {U'\u00A3', K(Char(0x9C))},
      {U'\u20AC', Input{InputKind::kRefused, Key{}}},
      {U'\u4E00', Input{InputKind::kRefused, Key{}}},
      {U'\U0001F600', Input{InputKind::kRefused, Key{}}},
  };
  for (const auto& c : cases) {
    const Input got = DecodeCharacter(c.ch);
    EXPECT_EQ(got, c.expected) << "U+" << std::hex << static_cast<std::uint32_t>(c.ch)
                               << ": got kind " << static_cast<int>(got.kind) << " code "
                               << std::dec << int{got.key.code};
  }
}

}  // namespace
}  // namespace platform::curses
