#include "convert/vcard_reader.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "convert/text.h"
#include "convert/vcard_writer.h"

namespace convert {

namespace {

constexpr int kNoPreference = 101;  // below every PREF a card can give (1 to 100)

struct Property {
  std::string name;                                         // upper case, group prefix gone
  std::vector<std::pair<std::string, std::string>> params;  // name upper case, value as given
  std::string value;  // decoded from its transfer encoding and character set, still escaped
  bool binary = false;
  std::set<std::string> types;  // lower case
  int preference = kNoPreference;
};

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == prefix;
}

// Where the value starts: the first colon outside a quoted parameter value.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool IsQuotedPrintable(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  const std::string head =
      AsciiUpper(line.substr(0, colon == std::string_view::npos ? line.size() : colon));
  return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

std::string DecodeQuotedPrintable(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Splits at separators that no backslash escapes; the parts keep their escapes.
std::vector<std::string> SplitEscaped(std::string_view value, char separator) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back().push_back(value[i]);
      parts.back().push_back(value[++i]);
    } else if (value[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back().push_back(value[i]);
    }
  }
  return parts;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char next = value[++i];
    if (next == 'n' || next == 'N') {
      out.push_back('\n');
    } else if (next == '\\' || next == ',' || next == ';' || next == ':') {
      out.push_back(next);
    } else {
      out.push_back('\\');  // not an escape: a path or the like, kept as written
      out.push_back(next);
    }
  }
  return out;
}

std::vector<std::string> Components(const Property& p, std::size_t count) {
  std::vector<std::string> parts = SplitEscaped(p.value, ';');
  // Only blanks go: a street that starts with a line break has no first line.
  for (auto& part : parts) {
    part = Unescape(part);
    const auto first = part.find_first_not_of(" \t");
    const auto last = part.find_last_not_of(" \t");
    part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
  }
  parts.resize(std::max(count, parts.size()));
  return parts;
}

std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return std::string(value.substr(1, value.size() - 2));
  return std::string(value);
}

// Parameters: NAME=value[,value] with values perhaps quoted; a bare word as 2.1 writes it
// (TEL;WORK;VOICE, ;QUOTED-PRINTABLE) is a TYPE or an ENCODING.
void ParseParams(std::string_view head, Property& p) {
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false;
  for (char c : head) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  pieces.push_back(piece);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string& text = pieces[i];
    if (TrimBlanks(text).empty()) continue;
    const auto eq = text.find('=');
    std::string name = eq == std::string::npos ? "" : AsciiUpper(TrimBlanks(text.substr(0, eq)));
    std::string value =
        eq == std::string::npos ? TrimBlanks(text) : TrimBlanks(text.substr(eq + 1));
    if (name.empty()) {
      const std::string word = AsciiUpper(value);
      name = (word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "8BIT" || word == "7BIT")
                 ? "ENCODING"
                 : "TYPE";
    }
    p.params.emplace_back(name, value);
    if (name == "TYPE") {
      for (const std::string& t : SplitEscaped(Unquoted(value), ',')) {
        const std::string type = AsciiLower(TrimBlanks(Unquoted(t)));
        if (type.empty()) continue;
        p.types.insert(type);
        if (type == "pref") p.preference = std::min(p.preference, 1);
      }
    } else if (name == "PREF") {
      int rank = 0;
      for (char c : Unquoted(value)) {
        if (c < '0' || c > '9') break;
        rank = std::min(rank * 10 + (c - '0'), kNoPreference - 1);
      }
      p.preference = std::min(p.preference, rank > 0 ? rank : 1);
    }
  }
}

std::string Param(const Property& p, std::string_view name) {
  for (const auto& [key, value] : p.params)
    if (key == name) return Unquoted(value);
  return {};
}

bool ParseLine(const std::string& line, Property& p) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string::npos) return false;
  const std::string head = line.substr(0, colon);
  std::string name = head.substr(0, head.find(';'));
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  p.name = AsciiUpper(TrimBlanks(name));
  ParseParams(head, p);
  std::string value = line.substr(colon + 1);
  const std::string encoding = AsciiUpper(Param(p, "ENCODING"));
  if (encoding == "QUOTED-PRINTABLE") {
    value = DecodeQuotedPrintable(value);
  } else if (encoding == "B" || encoding == "BASE64") {
    p.binary = true;
  }
  const std::string charset = Param(p, "CHARSET");
  if (!p.binary && !charset.empty()) value = CharsetToUtf8(value, charset);
  // A quoted-printable line end is CR LF; the record's lines part at a line feed.
  std::string lines;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      lines.push_back('\n');
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      lines.push_back(value[i]);
    }
  }
  p.value = std::move(lines);
  return !p.name.empty();
}

// The properties of one card, in the order written.
struct Card {
  std::vector<Property> properties;
};

// The one of several that the record keeps: the preferred, else one of the given type, else
// the first.
const Property* Choose(const std::vector<const Property*>& candidates, std::string_view type) {
  const Property* best = nullptr;
  for (const Property* p : candidates)
    if (p->preference < kNoPreference && (best == nullptr || p->preference < best->preference))
      best = p;
  if (best != nullptr) return best;
  for (const Property* p : candidates)
    if (!type.empty() && p->types.contains(std::string(type))) return p;
  return candidates.empty() ? nullptr : candidates.front();
}

void NoteMore(IncomingContact& c, const std::string& name, std::size_t total) {
  if (total > 1) c.notHeld.push_back(name + " (" + std::to_string(total - 1) + " more)");
}

// Properties that carry nothing a record would miss: the card's own bookkeeping, and the
// labels that other properties already hold.
bool IsBookkeeping(const std::string& name) {
  static const std::set<std::string> kNames = {"BEGIN",
                                               "END",
                                               "VERSION",
                                               "PRODID",
                                               "UID",
                                               "REV",
                                               "LABEL",
                                               "X-ABLABEL",
                                               "X-ABUID",
                                               "X-ABADR",
                                               "SORT-STRING",
                                               "NAME",
                                               "SOURCE",
                                               "X-MOZILLA-HTML",
                                               "X-EVOLUTION-FILE-AS",
                                               "MAILER",
                                               "X-ABSHOWAS",
                                               "KIND",
                                               "X-ADDRESSBOOKSERVER-KIND",
                                               "CLIENTPIDMAP"};
  return kNames.contains(name);
}

// A contact group (KIND:group, or Apple's own spelling of it) names its members; it is no
// contact of its own.
bool IsGroup(const Card& card) {
  for (const Property& p : card.properties)
    if ((p.name == "KIND" || p.name == "X-ADDRESSBOOKSERVER-KIND") &&
        AsciiLower(TrimBlanks(p.value)) == "group")
      return true;
  return false;
}

IncomingContact MakeContact(const Card& card, const std::string& source) {
  IncomingContact c;
  std::string fn;
  std::vector<std::string> n;
  std::vector<std::string> org;
  std::string personLast;  // an organization's contact person, as we write it
  std::string personFirst;
  bool kindOrg = false;
  std::vector<const Property*> tels;
  std::vector<const Property*> emails;
  std::vector<const Property*> addresses;
  std::vector<std::string> notes;
  std::set<std::string> notHeld;
  for (const Property& p : card.properties) {
    const std::string& name = p.name;
    if (name == "FN") {
      fn = TrimBlanks(Unescape(p.value));
    } else if (name == "N") {
      n = Components(p, 5);
      if (!n[2].empty() || !n[3].empty() || !n[4].empty())
        notHeld.insert("N (middle name, prefix or suffix)");
    } else if (name == "ORG") {
      org = Components(p, 1);
      if (org.size() > 1 &&
          std::any_of(org.begin() + 1, org.end(), [](const std::string& s) { return !s.empty(); }))
        notHeld.insert("ORG (unit)");
    } else if (name == kContactLast) {
      personLast = TrimBlanks(Unescape(p.value));
    } else if (name == kContactFirst) {
      personFirst = TrimBlanks(Unescape(p.value));
    } else if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
      kindOrg = AsciiLower(TrimBlanks(p.value)) == "org";
    } else if (name == "X-ABSHOWAS") {
      if (AsciiUpper(TrimBlanks(p.value)) == "COMPANY") kindOrg = true;
    } else if (name == "CLASS" || name == "X-CLASS") {
      const std::string value = AsciiUpper(TrimBlanks(p.value));
      if (value == "PUBLIC") c.isPublic = true;
      if (value == "PRIVATE" || value == "CONFIDENTIAL") c.isPublic = false;
    } else if (name == "TEL") {
      if (!TrimBlanks(p.value).empty()) tels.push_back(&p);
    } else if (name == "EMAIL") {
      if (!TrimBlanks(p.value).empty()) emails.push_back(&p);
    } else if (name == "ADR") {
      addresses.push_back(&p);
    } else if (name == "CATEGORIES") {
      for (const std::string& k : SplitEscaped(p.value, ','))
        if (!TrimBlanks(Unescape(k)).empty()) c.keywords.push_back(TrimBlanks(Unescape(k)));
    } else if (name == "NOTE") {
      if (!TrimBlanks(p.value).empty()) notes.push_back(Unescape(p.value));
    } else if (!IsBookkeeping(name) && !TrimBlanks(p.value).empty()) {
      notHeld.insert(name);
    }
  }

  n.resize(5);
  c.lastName = n[0];
  c.firstName = n[1];
  if (!org.empty()) c.organization = org[0];
  const bool named = !c.lastName.empty() || !c.firstName.empty();
  if (kindOrg || (!c.organization.empty() && !named && (fn.empty() || fn == c.organization))) {
    c.kind = Kind::kOrganization;
    if (c.organization.empty()) c.organization = fn;
    if (!named) {
      c.lastName = personLast;
      c.firstName = personFirst;
    }
  } else if (!named && !fn.empty()) {
    // A card with only its formatted name: the family name is its last word.
    const auto blank = fn.find_last_of(' ');
    if (blank == std::string::npos) {
      c.lastName = fn;
    } else {
      c.firstName = TrimBlanks(fn.substr(0, blank));
      c.lastName = fn.substr(blank + 1);
    }
  }

  std::vector<const Property*> voice;
  const Property* fax = nullptr;
  for (const Property* p : tels) {
    if (p->types.contains("fax")) {
      if (fax == nullptr) fax = p;
    } else {
      voice.push_back(p);
    }
  }
  std::size_t telsKept = 0;
  if (const Property* phone = Choose(voice, "")) {
    const PhoneNumber number = SplitPhone(Unescape(phone->value));
    c.phone = number.number;
    c.extension = number.extension;
    ++telsKept;
  }
  if (fax != nullptr) {
    c.fax = SplitPhone(Unescape(fax->value)).number;
    ++telsKept;
  }
  if (tels.size() > telsKept)
    notHeld.insert("TEL (" + std::to_string(tels.size() - telsKept) + " more)");

  if (const Property* email = Choose(emails, "work")) c.email = TrimBlanks(Unescape(email->value));
  NoteMore(c, "EMAIL", emails.size());
  if (const Property* adr = Choose(addresses, "work")) {
    const std::vector<std::string> parts = Components(*adr, 7);
    std::string street;
    for (const std::string& line : {parts[2], parts[1], parts[0]}) {
      if (line.empty()) continue;
      street += (street.empty() ? "" : "\n") + line;
    }
    c.street = street;
    c.city = parts[3];
    c.state = parts[4];
    c.zip = parts[5];
    c.country = parts[6];
  }
  NoteMore(c, "ADR", addresses.size());
  if (!notes.empty()) c.note = notes.front();
  NoteMore(c, "NOTE", notes.size());
  for (const std::string& name : notHeld) c.notHeld.push_back(name);
  c.source = source + (fn.empty() ? "" : " (" + fn + ")");
  return c;
}

}  // namespace

std::vector<std::string> UnfoldLines(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::vector<std::string> lines;
  bool softBreak = false;  // the last line was quoted-printable and ended with "="
  std::size_t i = 0;
  while (i <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view physical = bytes.substr(i, end - i);
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n')
      ++end;
    i = end + 1;
    if (softBreak) {
      lines.back().pop_back();
      lines.back().append(physical);
    } else if (!physical.empty() && (physical[0] == ' ' || physical[0] == '\t') && !lines.empty()) {
      lines.back().append(physical.substr(1));
    } else if (!physical.empty()) {
      lines.emplace_back(physical);
    } else {
      softBreak = false;
      continue;
    }
    softBreak =
        !lines.back().empty() && lines.back().back() == '=' && IsQuotedPrintable(lines.back());
  }
  return lines;
}

PhoneNumber SplitPhone(std::string_view value) {
  PhoneNumber result;
  std::string text = TrimBlanks(value);
  if (StartsWithNoCase(text, "tel:")) {
    text = text.substr(4);
    // Parameters of the URI: ;ext= is the extension, the others (phone-context) go.
    std::vector<std::string> parts = SplitEscaped(text, ';');
    text = parts[0];
    for (std::size_t k = 1; k < parts.size(); ++k)
      if (StartsWithNoCase(parts[k], "ext=")) result.extension = parts[k].substr(4);
    result.number = TrimBlanks(text);
    return result;
  }
  // "555-1234 x12", "555-1234 ext. 12", "555-1234 extension 12": digits at the end behind a
  // marker.
  std::size_t digits = text.size();
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  if (digits < text.size()) {
    std::size_t mark = digits;
    while (mark > 0 && (text[mark - 1] == ' ' || text[mark - 1] == '.')) --mark;
    const std::string before = AsciiLower(text.substr(0, mark));
    for (std::string_view marker : {"extension", "ext", "x"}) {
      if (before.ends_with(marker)) {
        const std::size_t start = before.size() - marker.size();
        result.extension = text.substr(digits);
        result.number = TrimBlanks(text.substr(0, start));
        return result;
      }
    }
  }
  result.number = text;
  return result;
}

ReadResult ReadVcards(std::string_view bytes, const std::string& label) {
  ReadResult result;
  const std::vector<std::string> lines = UnfoldLines(bytes);
  std::vector<Card> cards;
  int depth = 0;
  for (const std::string& line : lines) {
    Property p;
    if (!ParseLine(line, p)) continue;
    const std::string value = AsciiUpper(TrimBlanks(p.value));
    if (p.name == "BEGIN" && value == "VCARD") {
      if (depth++ == 0) cards.emplace_back();
      continue;
    }
    if (p.name == "END" && value == "VCARD") {
      if (depth > 0) --depth;
      continue;
    }
    // A card inside a card (a 2.1 AGENT) is not this card's.
    if (depth == 1) cards.back().properties.push_back(std::move(p));
  }
  if (cards.empty()) {
    result.refusal = "no vCard found (no BEGIN:VCARD line)";
    return result;
  }
  const std::string prefix = label.empty() ? "" : label + ": ";
  for (std::size_t k = 0; k < cards.size(); ++k) {
    const std::string source = prefix + "card " + std::to_string(k + 1);
    if (IsGroup(cards[k])) {
      result.warnings.push_back(
          Warning{source, "KIND", "a group of contacts, not a contact; left out"});
      continue;
    }
    result.contacts.push_back(MakeContact(cards[k], source));
  }
  return result;
}

}  // namespace convert
