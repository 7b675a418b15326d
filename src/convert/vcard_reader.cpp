#include "convert/vcard_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "convert/lost_values.h"
#include "convert/normalise.h"
#include "convert/text.h"
#include "convert/vcard_writer.h"

namespace convert {

namespace {

// A card of a phone's export has a dozen properties and a file may hold tens of thousands of
// cards, so a property is read in place: its name, parameters and value are views into the
// unfolded text, and only a value that its encoding changes is copied.

constexpr int kNoPreference = 101;  // below every PREF a card can give (1 to 100)

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLettersNoCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The lengths first, where the call is: most names compared differ in length.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameLettersNoCase(a, b);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimmedEnds(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Without blanks, tabs and line ends at either end; most texts have none, which is told
// where the call is.
inline std::string_view Trimmed(std::string_view text) {
  if (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()))) return text;
  return TrimmedEnds(text);
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

struct Property {
  std::string_view name;  // as written, group prefix gone
  std::string_view raw;   // the value as the line has it
  std::string decoded;    // the value when its transfer encoding or character set changed it
  bool isDecoded = false;
  bool binary = false;
  // The TYPE values that the choice among several properties looks at.
  bool fax = false;
  bool work = false;
  bool home = false;
  int preference = kNoPreference;

  // Decoded from its transfer encoding and character set, still escaped.
  std::string_view Value() const { return isDecoded ? std::string_view(decoded) : raw; }
  // wanted in capitals, as every name sought is written.
  bool Is(std::string_view wanted) const {
    if (name.size() != wanted.size()) return false;
    if (name.size() > upper.size()) return EqualsNoCase(name, wanted);
    return std::memcmp(upper.data(), wanted.data(), wanted.size()) == 0;
  }
  // The name in capitals, where it is short enough: a card's every property is compared
  // with a score of names.
  std::array<char, 24> upper{};
};

// Where the value starts: the first colon outside a quoted parameter value.
// semicolon: the first ";" in front of it, quoted or not (npos for none), found on the way.
std::size_t ValueColon(std::string_view line, std::size_t& semicolon) {
  bool quoted = false;
  semicolon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Letters, most of a name, are none of the three.
    if (line[i] > ';') continue;
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && semicolon == std::string_view::npos) semicolon = i;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}
std::size_t ValueColon(std::string_view line) {
  std::size_t semicolon = 0;
  return ValueColon(line, semicolon);
}

bool IsQuotedPrintable(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  return ContainsNoCase(line.substr(0, colon), "QUOTED-PRINTABLE");
}

std::string DecodeQuotedPrintable(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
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

// Each part between the separators that no backslash escapes, in turn; the parts keep
// their escapes, and are views into value.
template <typename Each>
void ForEachEscaped(std::string_view value, char separator, Each each) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == separator) {
      each(value.substr(from, i - from));
      from = i + 1;
    }
  }
  each(value.substr(std::min(from, value.size())));
}

// Into out, whose room is used again: the components of every card's N and ADR.
void UnescapeInto(std::string_view value, std::string& out) {
  // Many components are empty, and most values have no escape at all.
  if (value.empty()) {
    out.clear();
    return;
  }
  if (value.find('\\') == std::string_view::npos) {
    out.assign(value);
    return;
  }
  out.clear();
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
}

std::string Unescape(std::string_view value) {
  std::string out;
  UnescapeInto(value, out);
  return out;
}

// A text value unescaped, without blanks at its ends.
std::string Text(std::string_view value) {
  const std::string_view trimmed = Trimmed(value);
  if (trimmed.find('\\') == std::string_view::npos) return std::string(trimmed);
  return std::string(Trimmed(Unescape(value)));
}

// The components of a structured value, at least count of them, into parts: the strings of
// the card before are used again, as every card has an N and an ADR.
void Components(const Property& p, std::size_t count, std::vector<std::string>& parts) {
  const std::string_view value = p.Value();
  std::size_t found = 0;
  // Split as ForEachEscaped splits.
  for (std::size_t from = 0, i = 0;; ++i) {
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    if (i < value.size() && value[i] != ';') continue;
    const std::string_view e = value.substr(from, i - from);
    from = i + 1;
    if (found == parts.size()) parts.emplace_back();
    std::string& part = parts[found++];
    UnescapeInto(e, part);
    // Only blanks go: a street that starts with a line break has no first line.
    std::size_t first = 0;
    std::size_t end = part.size();
    while (first < end && (part[first] == ' ' || part[first] == '\t')) ++first;
    while (end > first && (part[end - 1] == ' ' || part[end - 1] == '\t')) --end;
    if (end < part.size()) part.erase(end);
    if (first > 0) part.erase(0, first);
    if (i >= value.size()) break;
  }
  parts.resize(std::max(count, found));
  for (std::size_t k = found; k < parts.size(); ++k) parts[k].clear();
}

std::vector<std::string> Components(const Property& p, std::size_t count) {
  std::vector<std::string> parts;
  Components(p, count, parts);
  return parts;
}

void NoteType(std::string_view type, Property& p) {
  if (EqualsNoCase(type, "fax")) p.fax = true;
  if (EqualsNoCase(type, "work")) p.work = true;
  if (EqualsNoCase(type, "home")) p.home = true;
  if (EqualsNoCase(type, "pref")) p.preference = std::min(p.preference, 1);
}

// One parameter: NAME=value[,value] with values perhaps quoted; a bare word as 2.1 writes it
// (TEL;WORK;VOICE, ;QUOTED-PRINTABLE) is a TYPE or an ENCODING. Of ENCODING and CHARSET the
// first one counts.
void ParseParam(std::string_view text, Property& p, std::string_view& encoding,
                std::string_view& charset) {
  text = Trimmed(text);
  if (text.empty()) return;
  const auto eq = text.find('=');
  std::string_view name = eq == std::string_view::npos ? "" : Trimmed(text.substr(0, eq));
  const std::string_view value = eq == std::string_view::npos ? text : Trimmed(text.substr(eq + 1));
  if (name.empty()) {
    name = EqualsNoCase(value, "QUOTED-PRINTABLE") || EqualsNoCase(value, "BASE64") ||
                   EqualsNoCase(value, "8BIT") || EqualsNoCase(value, "7BIT")
               ? "ENCODING"
               : "TYPE";
  }
  if (EqualsNoCase(name, "ENCODING")) {
    if (encoding.empty()) encoding = Unquoted(value);
  } else if (EqualsNoCase(name, "CHARSET")) {
    if (charset.empty()) charset = Unquoted(value);
  } else if (EqualsNoCase(name, "TYPE")) {
    std::string_view list = Unquoted(value);
    for (;;) {
      const auto comma = list.find(',');
      NoteType(Trimmed(Unquoted(Trimmed(list.substr(0, comma)))), p);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  } else if (EqualsNoCase(name, "PREF")) {
    int rank = 0;
    for (char c : Unquoted(value)) {
      if (c < '0' || c > '9') break;
      rank = std::min(rank * 10 + (c - '0'), kNoPreference - 1);
    }
    p.preference = std::min(p.preference, rank > 0 ? rank : 1);
  }
}

bool ParseLine(std::string_view line, Property& p) {
  std::size_t semicolon = 0;
  const std::size_t colon = ValueColon(line, semicolon);
  if (colon == std::string_view::npos) return false;
  const std::string_view head = line.substr(0, colon);
  std::string_view name = head.substr(0, semicolon);
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(dot + 1);
  p.name = Trimmed(name);
  if (p.name.size() <= p.upper.size())
    for (std::size_t i = 0; i < p.name.size(); ++i)
      p.upper[i] = static_cast<char>(p.name[i] >= 'a' && p.name[i] <= 'z' ? p.name[i] - 'a' + 'A'
                                                                          : p.name[i]);
  std::string_view encoding;
  std::string_view charset;
  // The parameters stand between semicolons outside quoted values.
  if (std::size_t from = semicolon; from != std::string_view::npos) {
    bool quoted = false;
    for (std::size_t i = from + 1; i <= head.size(); ++i) {
      if (i < head.size() && head[i] == '"') quoted = !quoted;
      if (i == head.size() || (head[i] == ';' && !quoted)) {
        ParseParam(head.substr(from + 1, i - from - 1), p, encoding, charset);
        from = i;
      }
    }
  }
  p.raw = line.substr(colon + 1);
  if (encoding.empty()) {
    // Most values have no transfer encoding.
  } else if (EqualsNoCase(encoding, "QUOTED-PRINTABLE")) {
    // A quoted-printable line end is CR LF; the record's lines part at a line feed.
    std::string value = DecodeQuotedPrintable(p.raw);
    p.decoded.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\r') {
        p.decoded.push_back('\n');
        if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
      } else {
        p.decoded.push_back(value[i]);
      }
    }
    p.isDecoded = true;
  } else if (EqualsNoCase(encoding, "B") || EqualsNoCase(encoding, "BASE64")) {
    p.binary = true;
  }
  if (!p.binary && !charset.empty()) {
    p.decoded = CharsetToUtf8(p.Value(), charset);
    p.isDecoded = true;
  }
  return !p.name.empty();
}

// The physical lines of a vCard text joined into content lines, one at a time: a line that
// starts with a blank continues the one before (folding), and so does the line after a
// quoted-printable value that ends with "=" (a soft line break). The lines given stay where
// they are until Forget, so that a card's properties can point into them while the lines
// of the cards before are gone: a large file is never held twice. A line of one physical
// line is given where it stands, only a joined one is copied. The text is either all there
// at once or read a piece at a time; the pieces before the line being read are let go at
// Forget.
class ContentLines {
 public:
  explicit ContentLines(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.starts_with("\xEF\xBB\xBF")) bytes_.remove_prefix(3);
  }
  explicit ContentLines(const MoreBytes& more) : more_(&more) {
    pieces_.emplace_back();
    while (pieces_.back().size() < 3 && ReadMore(pieces_.back())) {
    }
    if (pieces_.back().starts_with("\xEF\xBB\xBF")) at_ = 3;
    bytes_ = pieces_.back();
  }

  // Where the physical line from at_ ends: its CR or LF, else the end of the bytes. A search
  // for each of the two, as a byte-by-byte loop was most of the reading's time.
  // The LF found is kept, so that lines that end in CR alone never search the rest of the
  // bytes once each.
  std::size_t LineEnd() {
    if (at_ >= bytes_.size() && !Refill()) return bytes_.size();
    if (at_ < lfFrom_ || at_ > lf_ || (lf_ == bytes_.size() && more_ != nullptr)) {
      for (;;) {
        const void* found = std::memchr(bytes_.data() + at_, '\n', bytes_.size() - at_);
        if (found != nullptr) {
          lf_ = static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data());
          break;
        }
        // The line goes on beyond the bytes read so far.
        if (!Refill()) {
          lf_ = bytes_.size();
          break;
        }
      }
      lfFrom_ = at_;
    }
    const void* cr = std::memchr(bytes_.data() + at_, '\r', lf_ - at_);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes_.data()) : lf_;
  }

  // The next content line; false after the last.
  bool Next(std::string_view& line) {
    bool have = false;
    bool joined = false;     // the line is a copy in lines_
    bool softBreak = false;  // the line so far is quoted-printable and ends with "="
    std::string_view first;  // the line's first physical line, where it stands
    while (at_ <= bytes_.size()) {
      const std::size_t end = LineEnd();
      const std::string_view physical = bytes_.substr(at_, end - at_);
      std::size_t next = end;
      if (next + 1 < bytes_.size() && bytes_[next] == '\r' && bytes_[next + 1] == '\n') ++next;
      ++next;
      const auto join = [&]() -> std::string& {
        if (!joined) lines_.emplace_back(first);
        joined = true;
        return lines_.back();
      };
      if (have && softBreak) {
        std::string& joinedLine = join();
        joinedLine.pop_back();
        joinedLine.append(physical);
      } else if (physical.empty()) {
        softBreak = false;
        at_ = next;
        continue;
      } else if (have && (physical[0] == ' ' || physical[0] == '\t')) {
        join().append(physical.substr(1));
      } else if (have) {
        break;  // the next content line begins here, for the next call
      } else {
        first = physical;
        have = true;
      }
      at_ = next;
      const std::string_view current = joined ? std::string_view(lines_.back()) : first;
      softBreak = !current.empty() && current.back() == '=' && IsQuotedPrintable(current);
    }
    if (!have) return false;
    line = joined ? std::string_view(lines_.back()) : first;
    return true;
  }

  // The lines given so far are no longer looked at.
  void Forget() {
    lines_.clear();
    while (pieces_.size() > 1) {
      // Its room serves the next piece: a piece's worth of fresh memory costs more to touch
      // than the piece's bytes cost to read.
      spare_ = std::move(pieces_.front());
      pieces_.pop_front();
    }
  }

 private:
  bool ReadMore(std::string& into) {
    if (more_ == nullptr) return false;
    if ((*more_)(into)) return true;
    more_ = nullptr;
    return false;
  }
  // The rest of the bytes from at_ and the next piece behind them, in a string of their own:
  // the lines given from the pieces before stay where they are until Forget. False when
  // there is no more.
  // A piece that holds nothing but the line being read grows in place instead, so that a
  // long line (a file whose lines end in CR alone is one) is not copied piece after piece.
  bool Refill() {
    if (more_ == nullptr) return false;
    if (at_ == 0) {
      // Even a read that finds the end may have moved the piece.
      const bool read = ReadMore(pieces_.back());
      bytes_ = pieces_.back();
      if (!read) return false;
    } else {
      std::string next = std::move(spare_);
      next.assign(bytes_.substr(std::min(at_, bytes_.size())));
      if (!ReadMore(next)) return false;
      pieces_.push_back(std::move(next));
      at_ = 0;
    }
    bytes_ = pieces_.back();
    lfFrom_ = static_cast<std::size_t>(-1);
    return true;
  }

  std::string_view bytes_;
  const MoreBytes* more_ = nullptr;  // where the next piece comes from, while there is one
  std::deque<std::string> pieces_;   // read so far; the last holds bytes_
  std::size_t at_ = 0;
  std::size_t lfFrom_ = static_cast<std::size_t>(-1);  // where the search for lf_ began
  std::size_t lf_ = 0;             // the first LF from lfFrom_, or the end of the bytes
  std::deque<std::string> lines_;  // a deque: a line keeps its place as lines are added
  std::string spare_;              // a piece let go, whose room the next piece takes
};

// The one of several that the record keeps: the preferred, else a work one (the record is
// the business card of a contact), else a home one, else the first.
const Property* Choose(const std::vector<const Property*>& candidates) {
  const Property* best = nullptr;
  for (const Property* p : candidates)
    if (p->preference < kNoPreference && (best == nullptr || p->preference < best->preference))
      best = p;
  if (best != nullptr) return best;
  for (const Property* p : candidates)
    if (p->work) return p;
  for (const Property* p : candidates)
    if (p->home) return p;
  return candidates.empty() ? nullptr : candidates.front();
}

// An address as its report shows it: its parts, the blank ones left out.
std::string AddressText(const Property& p) {
  std::string text;
  for (const std::string& part : Components(p, 7)) {
    if (part.empty()) continue;
    text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

// Properties that carry nothing a record would miss: the card's own bookkeeping, and the
// labels that other properties already hold.
bool IsBookkeeping(const Property& p) {
  static constexpr std::array<std::string_view, 20> kNames = {"BEGIN",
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
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return p.Is(n); });
}

bool IsKind(const Property& p) {
  return p.Is("KIND") || p.Is("X-ADDRESSBOOKSERVER-KIND");
}

// A contact group (KIND:group, or Apple's own spelling of it) names its members; it is no
// contact of its own.
bool IsGroup(const std::vector<Property>& card) {
  return std::any_of(card.begin(), card.end(), [](const Property& p) {
    return IsKind(p) && EqualsNoCase(Trimmed(p.Value()), "group");
  });
}

// The lists a card's properties are sorted into, kept from card to card so that their room
// is made once rather than for every card.
struct CardLists {
  std::vector<const Property*> tels;
  std::vector<const Property*> emails;
  std::vector<const Property*> addresses;
  std::vector<const Property*> voice;
  std::vector<std::string> n;
  std::vector<std::string> address;
};

IncomingContact MakeContact(const std::vector<Property>& card, const std::string& source,
                            CardLists& lists) {
  IncomingContact c;
  std::string fn;
  std::vector<std::string>& n = lists.n;  // the card before's, until this card's N
  bool haveN = false;
  std::vector<std::string> org;
  std::string personLast;  // an organization's contact person, as we write it
  std::string personFirst;
  bool kindOrg = false;
  bool kindIndividual = false;
  std::vector<const Property*>& tels = lists.tels;
  std::vector<const Property*>& emails = lists.emails;
  std::vector<const Property*>& addresses = lists.addresses;
  tels.clear();
  emails.clear();
  addresses.clear();
  bool haveNote = false;  // the first note is the record's, the others are not held
  std::set<std::string> notHeld;
  for (const Property& p : card) {
    const std::string_view value = p.Value();
    if (p.Is("FN")) {
      fn = Text(value);
    } else if (p.Is("N")) {
      Components(p, 5, n);
      haveN = true;
      if (!n[2].empty()) notHeld.insert(LostValue("N (middle name)", n[2]));
      if (!n[3].empty()) notHeld.insert(LostValue("N (prefix)", n[3]));
      if (!n[4].empty()) notHeld.insert(LostValue("N (suffix)", n[4]));
    } else if (p.Is("ORG")) {
      org = Components(p, 1);
      for (std::size_t i = 1; i < org.size(); ++i)
        if (!org[i].empty()) notHeld.insert(LostValue("ORG (unit)", org[i]));
    } else if (p.Is("X-PHONETIC-LAST-NAME")) {
      c.phoneticLast = Text(value);
    } else if (p.Is("X-PHONETIC-FIRST-NAME")) {
      c.phoneticFirst = Text(value);
    } else if (p.Is(kContactLast)) {
      personLast = Text(value);
    } else if (p.Is(kContactFirst)) {
      personFirst = Text(value);
    } else if (IsKind(p)) {
      kindOrg = EqualsNoCase(Trimmed(value), "org");
      kindIndividual = EqualsNoCase(Trimmed(value), "individual");
    } else if (p.Is("X-ABSHOWAS")) {
      if (EqualsNoCase(Trimmed(value), "COMPANY")) kindOrg = true;
    } else if (p.Is("CLASS") || p.Is("X-CLASS")) {
      if (const std::optional<bool> visibility = Visibility(value)) c.isPublic = visibility;
    } else if (p.Is("TEL")) {
      if (!Trimmed(value).empty()) tels.push_back(&p);
    } else if (p.Is("EMAIL")) {
      if (!Trimmed(value).empty()) emails.push_back(&p);
    } else if (p.Is("ADR")) {
      addresses.push_back(&p);
    } else if (p.Is("CATEGORIES")) {
      ForEachEscaped(value, ',', [&](std::string_view k) {
        if (std::string keyword = Text(k); !keyword.empty()) c.keywords.push_back(keyword);
      });
    } else if (p.Is("NOTE")) {
      if (Trimmed(value).empty()) {
      } else if (!haveNote) {
        UnescapeInto(value, c.note);
        haveNote = true;
      } else {
        notHeld.insert(LostValue("NOTE", Unescape(value)));
      }
    } else if (!IsBookkeeping(p) && !Trimmed(value).empty()) {
      // A picture or sound is named, not shown.
      notHeld.insert(p.binary ? AsciiUpper(p.name) : LostValue(AsciiUpper(p.name), Text(value)));
    }
  }

  n.resize(5);
  if (!haveN)
    for (std::string& part : n) part.clear();
  c.lastName = n[0];
  c.firstName = n[1];
  if (!org.empty()) c.organization = std::move(org[0]);
  SettleNames(c, {fn, kindOrg, kindIndividual && !kindOrg, personLast, personFirst});

  std::vector<const Property*>& voice = lists.voice;
  voice.clear();
  const Property* fax = nullptr;
  for (const Property* p : tels) {
    if (p->fax) {
      if (fax == nullptr) fax = p;
    } else {
      voice.push_back(p);
    }
  }
  const Property* phone = Choose(voice);
  if (phone != nullptr) {
    PhoneNumber number = SplitPhone(Unescape(phone->Value()));
    c.phone = std::move(number.number);
    c.extension = std::move(number.extension);
  }
  if (fax != nullptr) c.fax = SplitPhone(Unescape(fax->Value())).number;
  for (const Property* p : tels)
    if (p != phone && p != fax) notHeld.insert(LostValue("TEL", Unescape(p->Value())));

  const Property* email = Choose(emails);
  if (email != nullptr) c.email = Text(email->Value());
  for (const Property* p : emails)
    if (p != email) notHeld.insert(LostValue("EMAIL", Text(p->Value())));
  const Property* adr = Choose(addresses);
  if (adr != nullptr) {
    std::vector<std::string>& parts = lists.address;
    Components(*adr, 7, parts);
    std::string street;
    for (const std::string* line : {&parts[2], &parts[1], &parts[0]}) {
      if (line->empty()) continue;
      if (!street.empty()) street += '\n';
      street += *line;
    }
    c.street = std::move(street);
    c.city = parts[3];
    c.state = parts[4];
    c.zip = parts[5];
    c.country = parts[6];
  }
  for (const Property* p : addresses)
    if (p != adr && !AddressText(*p).empty()) notHeld.insert(LostValue("ADR", AddressText(*p)));
  for (const std::string& name : notHeld) c.notHeld.push_back(name);
  // A card without FN is named as its record will be, else by its e-mail.
  std::string name = std::move(fn);
  if (name.empty() && c.kind != Kind::kOrganization)
    name = TrimBlanks(c.firstName + " " + c.lastName);
  if (name.empty()) name = c.organization.empty() ? c.email : c.organization;
  // Made in one piece: every card has one.
  c.source.reserve(source.size() + (name.empty() ? 0 : name.size() + 3));
  c.source = source;
  if (!name.empty()) c.source.append(" (").append(name).append(")");
  return c;
}

}  // namespace

ReadResult ReadVcards(std::string_view bytes, const std::string& label) {
  return ReadVcards(bytes, label, nullptr);
}

namespace {

ReadResult ReadCards(ContentLines& lines, const std::string& label,
                     const std::function<void(IncomingContact&&)>& each) {
  ReadResult result;
  const std::string prefix = label.empty() ? "" : label + ": ";
  std::vector<Property> card;
  CardLists lists;
  std::size_t cards = 0;
  int depth = 0;
  std::string source = prefix + "card ";  // the label's start, kept from card to card
  const std::size_t number = source.size();
  auto finish = [&] {
    source.resize(number);
    source += std::to_string(cards);
    if (IsGroup(card))
      result.warnings.push_back(
          Warning{source, "KIND", "a group of contacts, not a contact; left out"});
    else if (each)
      each(MakeContact(card, source, lists));
    else
      result.contacts.push_back(MakeContact(card, source, lists));
  };
  for (std::string_view line; lines.Next(line);) {
    // Read in the card's own vector, where it is kept unless it is not the card's.
    Property& p = card.emplace_back();
    const auto drop = [&] { card.pop_back(); };
    if (!ParseLine(line, p)) {
      drop();
      continue;
    }
    if (p.Is("BEGIN") && EqualsNoCase(Trimmed(p.Value()), "VCARD")) {
      drop();
      if (depth++ == 0) {
        card.clear();
        lines.Forget();  // the cards before are done with
        ++cards;
      }
      continue;
    }
    if (p.Is("END") && EqualsNoCase(Trimmed(p.Value()), "VCARD")) {
      drop();
      if (depth > 0 && --depth == 0) finish();
      continue;
    }
    // A card inside a card (a 2.1 AGENT) is not this card's.
    if (depth != 1) drop();
  }
  if (depth > 0) finish();  // a last card without its END
  if (cards == 0) result.refusal = "no vCard found (no BEGIN:VCARD line)";
  return result;
}

}  // namespace

ReadResult ReadVcards(std::string_view bytes, const std::string& label,
                      const std::function<void(IncomingContact&&)>& each) {
  ContentLines lines(bytes);
  return ReadCards(lines, label, each);
}

ReadResult ReadVcards(const MoreBytes& more, const std::string& label,
                      const std::function<void(IncomingContact&&)>& each) {
  ContentLines lines(more);
  return ReadCards(lines, label, each);
}

}  // namespace convert
