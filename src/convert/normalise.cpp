#include "convert/normalise.h"

#include "convert/lost_values.h"

#include <vector>

#include "convert/text.h"

namespace convert {

namespace {

// Splits at semicolons that no backslash escapes, as a tel: URI's parameters stand.
std::vector<std::string> SplitParameters(std::string_view value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back().push_back(value[i]);
      parts.back().push_back(value[++i]);
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(value[i]);
    }
  }
  return parts;
}

}  // namespace

PhoneNumber SplitPhone(std::string_view value) {
  PhoneNumber result;
  std::string text = TrimBlanks(value);
  const std::string lower = AsciiLower(text);
  if (lower.starts_with("tel:")) {
    // Parameters of the URI: ;ext= is the extension, the others (phone-context) go.
    const std::vector<std::string> parts = SplitParameters(text.substr(4));
    for (std::size_t k = 1; k < parts.size(); ++k)
      if (AsciiLower(parts[k]).starts_with("ext=")) result.extension = parts[k].substr(4);
    result.number = TrimBlanks(parts[0]);
    return result;
  }
  // "555-1234;ext=x 12", as a card of ours writes an extension that is no number: all behind
  // the first ";ext=" is the extension.
  const std::size_t parameter = lower.find(";ext=");
  if (parameter != std::string::npos) {
    result.number = TrimBlanks(text.substr(0, parameter));
    result.extension = TrimBlanks(text.substr(parameter + 5));
    return result;
  }
  // "555-1234 ext. x12": a word behind "ext" or "extension" is the extension, whatever it
  // holds, as the extension column of a spreadsheet may.
  auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
  for (std::size_t at = lower.find("ext"); at != std::string::npos;
       at = lower.find("ext", at + 1)) {
    if (at > 0 && isLetter(lower[at - 1])) continue;  // "next", "text"
    std::size_t end = at + 3;
    if (lower.compare(end, 6, "ension") == 0) end += 6;
    const bool dot = end < lower.size() && lower[end] == '.';
    if (dot) ++end;
    if (end < lower.size() && !dot && isLetter(lower[end])) continue;  // "extra"
    const std::string word = TrimBlanks(text.substr(end));
    if (word.empty() || word.find_first_of(" \t") != std::string::npos) continue;
    result.number = TrimBlanks(text.substr(0, at));
    result.extension = word;
    return result;
  }
  // "555-1234 x12", "555-1234x12": digits at the end behind an "x".
  std::size_t digits = text.size();
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  if (digits < text.size()) {
    std::size_t mark = digits;
    while (mark > 0 && (text[mark - 1] == ' ' || text[mark - 1] == '.')) --mark;
    if (mark > 0 && (text[mark - 1] == 'x' || text[mark - 1] == 'X')) {
      result.extension = text.substr(digits);
      result.number = TrimBlanks(text.substr(0, mark - 1));
      return result;
    }
  }
  result.number = text;
  return result;
}

void SettleNames(IncomingContact& c, const NameHints& hints) {
  const std::string fullName = TrimBlanks(hints.fullName);
  const bool named = !c.lastName.empty() || !c.firstName.empty();
  // An organization's card names no person in its N; its FN is the name the client shows,
  // which need not be the organization's own ("Tokyo Gas Co." for an ORG of another
  // spelling), and is never split into a person's names.
  if (hints.organization || (!hints.individual && !c.organization.empty() && !named)) {
    c.kind = Kind::kOrganization;
    if (!named) {
      c.lastName = hints.personLast;
      c.firstName = hints.personFirst;
    }
    // The full name names the organization only where no person is named: an organization
    // with a contact person and no name of its own keeps that blank.
    if (c.organization.empty() && c.lastName.empty() && c.firstName.empty()) {
      c.organization = fullName;
      return;
    }
    const std::string said = AsciiLower(fullName);
    if (!said.empty() && said != AsciiLower(c.organization) &&
        said != AsciiLower(TrimBlanks(c.firstName + " " + c.lastName)))
      c.notHeld.push_back(LostValue("full name", fullName));
    return;
  }
  c.kind = Kind::kIndividual;
  // A person's card without names whose FN is the organization's (as a client shows such a
  // card, and as Brindlow writes a person record without names) names nobody.
  if (named || fullName.empty() || AsciiLower(fullName) == AsciiLower(c.organization)) return;
  const auto blank = fullName.find_last_of(' ');
  if (blank == std::string::npos) {
    c.lastName = fullName;
  } else {
    c.firstName = TrimBlanks(fullName.substr(0, blank));
    c.lastName = fullName.substr(blank + 1);
  }
}

std::optional<bool> Visibility(std::string_view word) {
  const std::string w = AsciiLower(TrimBlanks(word));
  if (w == "public") return true;
  if (w == "private" || w == "personal" || w == "confidential") return false;
  return std::nullopt;
}

}  // namespace convert
