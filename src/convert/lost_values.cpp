/*
 * Decides whether an imported column or value is worth reporting as lost, and words the report;
 * both tests lower the text first, so the endings and words they compare with must be lower case.
 */
#include "convert/lost_values.h"

#include <array>
#include <string>

#include "convert/text.h"

namespace convert {

namespace {

// Lower case, every run of other characters one blank, none at the ends.
std::string Words(std::string_view text) {
  std::string out;
  for (char c : AsciiLower(text)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  // The loop never adds two blanks in a row, so one pop is enough.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

bool DescribesAnotherColumn(std::string_view header) {
  static constexpr std::array<std::string_view, 5> kEndings = {" type", " label", " formatted",
                                                               " display name", " service"};
  // "E-mail 1 - Type" is tested as " e mail 1 type"; the blank in front of each ending keeps
  // "Prototype" from matching.
  const std::string words = " " + Words(header);
  for (std::string_view ending : kEndings) {
    // The ending alone ("Type") names no other column.
    if (words.size() > ending.size() && words.ends_with(ending)) return true;
  }
  return false;
}

bool IsPlaceholder(std::string_view value) {
  const std::string text = AsciiLower(TrimBlanks(value));
  for (std::string_view word : {"unspecified", "normal", "false"})
    if (text == word) return true;
  // A date of zeros, in whatever order and with whatever separators: "0/0/00", "00.00.0000".
  bool zero = false;
  for (char c : text) {
    if (c == '0') {
      zero = true;
    } else if (c != '/' && c != '.' && c != '-') {
      return false;
    }
  }
  // An empty value leaves zero false, and a bare "0" has no separator: neither is a placeholder.
  return zero && text.find_first_of("/.-") != std::string::npos;
}

std::string LostValue(std::string_view from, std::string_view value) {
  constexpr std::size_t kShown = 60;
  std::string shown(TrimBlanks(value));
  if (shown.size() > kShown) {
    // Lengths are bytes: 57 and the dots make 60. Stepping back over UTF-8 continuation bytes
    // keeps a character from being split, so a two-byte one at 56 is dropped whole.
    std::size_t cut = kShown - 3;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "...";
  }
  return std::string(from) + " \"" + shown + "\"";
}

}  // namespace convert
