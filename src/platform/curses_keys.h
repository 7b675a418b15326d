#pragma once
// What the terminal's input means as PC keys. Pure functions, so that the table can be tested
// without a terminal: the curses backend hands over the character or the ncurses name of the
// function key (keyname()) that wget_wch reported.
#include <string_view>

#include "platform/key.h"

namespace platform::curses {

enum class InputKind {
  kKey,      // a key for the program
  kRefused,  // a character that the PC character set cannot hold: dropped, with a beep
  kIgnored,  // nothing the PC keyboard has (a mouse event, an unknown function key)
};

struct Input {
  InputKind kind = InputKind::kIgnored;
  Key key{};
  friend bool operator==(const Input&, const Input&) = default;
};

// A character (wget_wch returned OK). Line feed and carriage return are Enter (13), DEL and
// BS are Backspace (8), other characters are their code page 850 bytes.
Input DecodeCharacter(char32_t ch);

// A function key (wget_wch returned KEY_CODE_YES), by its ncurses name: "KEY_UP", "KEY_F(1)",
// or a terminfo name for modified keys such as "kLFT5" (Ctrl-Left). Extended keys get the
// scan codes of the PC keyboard; Shift with a cursor key is the plain key, as on the PC.
Input DecodeKeyName(std::string_view name);

// The character that came at once behind an Esc (within the escape delay): Alt with that
// key, or Esc typed before it. Alt with a letter is the PC's extended key (Alt-A is scan code
// 30); a digit is a function key, 1 to 9 for F1 to F9 and 0 for F10; anything else with Alt
// is nothing the PC keyboard gives.
Input DecodeAltCharacter(char32_t ch);

}  // namespace platform::curses
