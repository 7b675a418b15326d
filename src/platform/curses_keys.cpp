#include "platform/curses_keys.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/code_page.h"

namespace platform::curses {

namespace {

constexpr Input AsKey(Key key) {
  return Input{InputKind::kKey, key};
}
constexpr Input kIgnored{};

struct NamedKey {
  std::string_view name;
  Key key;
};

// ncurses' own names. The keypad's corners (A1, A3, C1, C3) are Home, PgUp, End, PgDn, and
// the shifted cursor keys are the plain ones, as the PC reports them.
constexpr std::array<NamedKey, 30> kNamedKeys = {{
    {"KEY_UP", keys::kUp},          {"KEY_DOWN", keys::kDown},
    {"KEY_LEFT", keys::kLeft},      {"KEY_RIGHT", keys::kRight},
    {"KEY_HOME", keys::kHome},      {"KEY_END", keys::kEnd},
    {"KEY_PPAGE", keys::kPgUp},     {"KEY_NPAGE", keys::kPgDn},
    {"KEY_IC", keys::kInsert},      {"KEY_DC", keys::kDelete},
    {"KEY_A1", keys::kHome},        {"KEY_A3", keys::kPgUp},
    {"KEY_B2", Extended(76)},       {"KEY_C1", keys::kEnd},
    {"KEY_C3", keys::kPgDn},        {"KEY_LL", keys::kEnd},
    {"KEY_BEG", Extended(76)},      {"KEY_BTAB", Extended(15)},
    {"KEY_ENTER", keys::kEnter},    {"KEY_BACKSPACE", keys::kBackspace},
    {"KEY_SR", keys::kUp},          {"KEY_SF", keys::kDown},
    {"KEY_SLEFT", keys::kLeft},     {"KEY_SRIGHT", keys::kRight},
    {"KEY_SHOME", keys::kHome},     {"KEY_SEND", keys::kEnd},
    {"KEY_SPREVIOUS", keys::kPgUp}, {"KEY_SNEXT", keys::kPgDn},
    {"KEY_SIC", keys::kInsert},     {"KEY_SDC", keys::kDelete},
}};

// Cursor keys with modifiers, named by terminfo as k<base><modifier digit> (xterm's scheme:
// 2 Shift, 3 Alt, 4 Shift-Alt, 5 Ctrl, 6 Ctrl-Shift, 7 Ctrl-Alt, 8 all three).
struct ModifiedKey {
  std::string_view base;
  std::uint8_t plain;
  std::uint8_t ctrl;
  std::uint8_t alt;
};
constexpr std::array<ModifiedKey, 10> kModifiedKeys = {{
    {"UP", 72, 141, 152},
    {"DN", 80, 145, 160},
    {"LFT", 75, 115, 155},
    {"RIT", 77, 116, 157},
    {"HOM", 71, 119, 151},
    {"END", 79, 117, 159},
    {"PRV", 73, 132, 153},
    {"NXT", 81, 118, 161},
    {"IC", 82, 146, 162},
    {"DC", 83, 147, 163},
}};

// xterm numbers F13-F24 as Shift-F1..F12, F25-F36 as Ctrl, F49-F60 as Alt.
Input FunctionKey(int n) {
  // Before any arithmetic: a name may carry any number, the most negative one too.
  if (n < 1) return kIgnored;
  const int group = (n - 1) / 12;  // 0 plain, 1 Shift, 2 Ctrl, 3 Ctrl-Shift, 4 Alt
  const int index = (n - 1) % 12;  // 0 for F1 .. 11 for F12
  static constexpr std::array<int, 5> kFirstScan = {59, 84, 94, 0, 104};
  static constexpr std::array<int, 5> kF11Scan = {133, 135, 137, 0, 139};
  if (group >= static_cast<int>(kFirstScan.size()) || kFirstScan[group] == 0) return kIgnored;
  const int scan = index < 10 ? kFirstScan[group] + index : kF11Scan[group] + (index - 10);
  return AsKey(Extended(static_cast<std::uint8_t>(scan)));
}

}  // namespace

Input DecodeCharacter(char32_t ch) {
  switch (ch) {
    case U'\n':
    case U'\r':
      return AsKey(keys::kEnter);
    case 0x7F:
    case 0x08:
      return AsKey(keys::kBackspace);
    case 0x00:
      return AsKey(Extended(3));  // Ctrl-@ is an extended key on the PC
    default:
      break;
  }
  if (const auto byte = UnicodeToCodePage(ch)) return AsKey(Char(*byte));
  return Input{InputKind::kRefused, Key{}};
}

Input DecodeAltCharacter(char32_t ch) {
  // The scan codes of the letter keys, A to Z.
  static constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                   36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                   31, 20, 22, 47, 17, 45, 21, 44};
  if (ch >= U'a' && ch <= U'z') return AsKey(Extended(kLetterScan[ch - U'a']));
  if (ch >= U'A' && ch <= U'Z') return AsKey(Extended(kLetterScan[ch - U'A']));
  // A digit is the function key of that number (0 for F10), as text-mode file managers
  // have it: terminals that keep F1 and F10 for themselves, or send no function keys at all,
  // still reach every one. The program has no use for Alt with a digit.
  if (ch >= U'1' && ch <= U'9') return AsKey(keys::F(static_cast<int>(ch - U'0')));
  if (ch == U'0') return AsKey(keys::F(10));
  return kIgnored;
}

Input DecodeKeyName(std::string_view name) {
  for (const auto& named : kNamedKeys)
    if (named.name == name) return AsKey(named.key);

  constexpr std::string_view kFunctionPrefix = "KEY_F(";
  if (name.starts_with(kFunctionPrefix) && name.ends_with(')')) {
    const auto digits =
        name.substr(kFunctionPrefix.size(), name.size() - kFunctionPrefix.size() - 1);
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc{} || end != digits.data() + digits.size()) return kIgnored;
    return FunctionKey(n);
  }

  if (name.size() >= 3 && name.front() == 'k') {
    const auto rest = name.substr(1);
    for (const auto& modified : kModifiedKeys) {
      if (!rest.starts_with(modified.base)) continue;
      const auto suffix = rest.substr(modified.base.size());
      if (suffix.empty()) return AsKey(Extended(modified.plain));  // Shift alone
      if (suffix.size() != 1 || suffix[0] < '2' || suffix[0] > '8') continue;
      const int modifiers = suffix[0] - '1';  // bit 0 Shift, bit 1 Alt, bit 2 Ctrl
      if (modifiers & 4) return AsKey(Extended(modified.ctrl));
      if (modifiers & 2) return AsKey(Extended(modified.alt));
      return AsKey(Extended(modified.plain));
    }
  }
  return kIgnored;
}

}  // namespace platform::curses
