#include "convert/sync_card.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "convert/text.h"
#include "convert/vcard_reader.h"

namespace convert {

namespace {

struct FieldPlace {
  const char* name;
  std::size_t offset;
  std::size_t size;
};

#define BRINDLOW_FIELD(member, label)                                                 \
  FieldPlace {                                                                        \
    label, offsetof(data::ContactRecord, member), sizeof(data::ContactRecord::member) \
  }
constexpr std::array<FieldPlace, kFieldCount> kFields = {
    BRINDLOW_FIELD(category, "category"),
    BRINDLOW_FIELD(lastName, "last name"),
    BRINDLOW_FIELD(firstName, "first name"),
    BRINDLOW_FIELD(organization, "organization"),
    BRINDLOW_FIELD(phone, "phone"),
    BRINDLOW_FIELD(extension, "extension"),
    BRINDLOW_FIELD(fax, "fax"),
    BRINDLOW_FIELD(email, "e-mail"),
    BRINDLOW_FIELD(address1, "address 1"),
    BRINDLOW_FIELD(address2, "address 2"),
    BRINDLOW_FIELD(city, "city"),
    BRINDLOW_FIELD(state, "state"),
    BRINDLOW_FIELD(zip, "zip"),
    BRINDLOW_FIELD(country, "country"),
    BRINDLOW_FIELD(keyword1, "keyword 1"),
    BRINDLOW_FIELD(keyword2, "keyword 2"),
    BRINDLOW_FIELD(keyword3, "keyword 3"),
    BRINDLOW_FIELD(notes1, "notes 1"),
    BRINDLOW_FIELD(notes2, "notes 2"),
};
#undef BRINDLOW_FIELD

// The properties of a card that hold a part of the record. kKept: what the record does not
// hold, and the card's own bookkeeping.
enum Part { kKept, kNames, kPhone, kFax, kEmail, kAddress, kKeywords, kNote, kClass, kParts };

struct Line {
  std::string_view raw;  // as the card has it, folded, with its line end
  std::string name;      // upper case, without a group prefix
  std::string params;    // upper case, between the name and the value
  Part part = kKept;
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// The card's content lines, each with its continuation lines: folded ones (a blank or a tab
// in front) and a 2.1 quoted-printable value's soft line breaks (a '=' at the end).
std::vector<Line> SplitLines(std::string_view card) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < card.size()) {
    const std::size_t start = at;
    bool quotedPrintable = false;
    for (;;) {
      std::size_t end = card.find('\n', at);
      end = end == std::string_view::npos ? card.size() : end + 1;
      std::string_view physical = card.substr(at, end - at);
      if (at == start)
        quotedPrintable = UpperText(physical).find("QUOTED-PRINTABLE") != std::string::npos;
      at = end;
      while (!physical.empty() && (physical.back() == '\n' || physical.back() == '\r'))
        physical.remove_suffix(1);
      const bool soft = quotedPrintable && !physical.empty() && physical.back() == '=';
      if (at < card.size() && (card[at] == ' ' || card[at] == '\t' || soft)) continue;
      break;
    }
    Line line;
    line.raw = card.substr(start, at - start);
    std::size_t nameEnd = line.raw.find_first_of(";:");
    if (nameEnd == std::string_view::npos) nameEnd = 0;
    std::string_view name = line.raw.substr(0, nameEnd);
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos)
      name.remove_prefix(dot + 1);
    line.name = UpperText(name);
    const std::size_t colon = line.raw.find(':', nameEnd);
    if (colon != std::string_view::npos && colon > nameEnd)
      line.params = UpperText(line.raw.substr(nameEnd, colon - nameEnd));
    lines.push_back(std::move(line));
  }
  return lines;
}

Part PartOfName(const std::string& name) {
  if (name == "FN" || name == "N" || name == "ORG" || name == "KIND" ||
      name == "X-ADDRESSBOOKSERVER-KIND" || name == "X-ABSHOWAS" || name == kContactLast ||
      name == kContactFirst)
    return kNames;
  if (name == "CATEGORIES") return kKeywords;
  if (name == "CLASS" || name == "X-CLASS") return kClass;
  return kKept;
}

std::string_view Bytes(const data::ContactRecord& r, std::size_t offset, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(&r) + offset, size);
}

bool SameFields(const data::ContactRecord& a, const data::ContactRecord& b,
                std::initializer_list<std::size_t> fields) {
  for (std::size_t k : fields)
    if (FieldBytes(a, k) != FieldBytes(b, k)) return false;
  return true;
}

bool IsPublic(const data::ContactRecord& r) {
  return r.category[0] == '1' || r.category[0] == '2';
}

// Which parts of the card the change from base to record touches.
std::array<bool, kParts> ChangedParts(const data::ContactRecord& base,
                                      const data::ContactRecord& record) {
  std::array<bool, kParts> changed{};
  changed[kNames] = data::IsOrganization(data::CategoryOf(base)) !=
                        data::IsOrganization(data::CategoryOf(record)) ||
                    !SameFields(base, record, {1, 2, 3});
  changed[kPhone] = !SameFields(base, record, {4, 5});
  changed[kFax] = !SameFields(base, record, {6});
  changed[kEmail] = !SameFields(base, record, {7});
  changed[kAddress] = !SameFields(base, record, {8, 9, 10, 11, 12, 13});
  changed[kKeywords] = !SameFields(base, record, {14, 15, 16});
  changed[kNote] = !SameFields(base, record, {17, 18});
  changed[kClass] = IsPublic(base) != IsPublic(record);
  return changed;
}

// The contact that the reader makes of text: the card with only one of its properties, to
// tell which of several the record holds.
std::optional<IncomingContact> Read(const std::string& text) {
  ReadResult read = ReadVcards(text);
  if (read.contacts.empty()) return std::nullopt;
  return std::move(read.contacts.front());
}

std::string WithLineEnd(std::string_view raw) {
  std::string text(raw);
  if (text.empty() || text.back() != '\n') text += "\r\n";
  return text;
}

// Marks the one TEL, EMAIL, ADR and NOTE of each kind that the reader takes for the record.
void MarkHeldOfSeveral(std::vector<Line>& lines, std::string_view card) {
  const std::optional<IncomingContact> whole = Read(std::string(card));
  if (!whole) return;
  std::string version = "VERSION:4.0\r\n";
  for (const Line& line : lines)
    if (line.name == "VERSION") version = WithLineEnd(line.raw);
  std::array<bool, kParts> found{};
  for (Line& line : lines) {
    if (line.name != "TEL" && line.name != "EMAIL" && line.name != "ADR" && line.name != "NOTE")
      continue;
    const std::optional<IncomingContact> one =
        Read("BEGIN:VCARD\r\n" + version + WithLineEnd(line.raw) + "END:VCARD\r\n");
    if (!one) continue;
    const auto take = [&](Part part, bool matches) {
      if (found[part] || !matches) return false;
      found[part] = true;
      line.part = part;
      return true;
    };
    if (line.name == "TEL") {
      if (!take(kFax, !one->fax.empty() && one->fax == whole->fax))
        take(kPhone, (!one->phone.empty() || !one->extension.empty()) &&
                         one->phone == whole->phone && one->extension == whole->extension);
    } else if (line.name == "EMAIL") {
      take(kEmail, !one->email.empty() && one->email == whole->email);
    } else if (line.name == "ADR") {
      take(kAddress, one->street == whole->street && one->city == whole->city &&
                         one->state == whole->state && one->zip == whole->zip &&
                         one->country == whole->country);
    } else {
      take(kNote, !one->note.empty() && one->note == whole->note);
    }
  }
}

// A content line unfolded, without its line end.
std::string Unfolded(std::string_view raw) {
  std::string out;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] == '\r' || raw[k] == '\n') {
      while (k + 1 < raw.size() && (raw[k + 1] == '\r' || raw[k + 1] == '\n')) ++k;
      if (k + 1 < raw.size() && (raw[k + 1] == ' ' || raw[k + 1] == '\t')) ++k;
      continue;
    }
    out += raw[k];
  }
  return out;
}

// The line's name and parameters (up to its value's colon) and its value's components, as
// written (escaped), split at each unescaped ';'.
struct Structured {
  std::string head;
  std::vector<std::string> parts;
};

std::optional<Structured> SplitStructured(std::string_view raw) {
  const std::string line = Unfolded(raw);
  bool quoted = false;
  std::size_t colon = std::string::npos;
  for (std::size_t k = 0; k < line.size() && colon == std::string::npos; ++k) {
    if (line[k] == '"') quoted = !quoted;
    if (line[k] == ':' && !quoted) colon = k;
  }
  if (colon == std::string::npos) return std::nullopt;
  Structured s{line.substr(0, colon + 1), {""}};
  for (std::size_t k = colon + 1; k < line.size(); ++k) {
    if (line[k] == '\\' && k + 1 < line.size()) {
      s.parts.back() += line.substr(k, 2);
      ++k;
    } else if (line[k] == ';') {
      s.parts.emplace_back();
    } else {
      s.parts.back() += line[k];
    }
  }
  return s;
}

std::string Joined(const Structured& s) {
  std::string out = s.head;
  for (std::size_t k = 0; k < s.parts.size(); ++k) out += (k ? ";" : "") + s.parts[k];
  return out + "\r\n";
}

// The first line of that name whose value is plain text: a 2.1 value in another charset or
// encoding is not one to copy pieces of.
const Line* PlainLine(const std::vector<Line>& lines, std::string_view name) {
  for (const Line& line : lines)
    if (line.name == name)
      return line.params.find("ENCODING") == std::string::npos &&
                     line.params.find("CHARSET") == std::string::npos
                 ? &line
                 : nullptr;
  return nullptr;
}

// The names part of a card as the record's new names make it, keeping what the record cannot
// hold: the N's middle names, prefix and suffix, the ORG's units while the organization
// stays, and the FN while the person's names stay. A phone's "Dr. Ann B. Able" keeps its
// "Dr." and "B." when Brindlow corrects the family name.
std::string FreshNames(std::string_view written, const std::vector<Line>& old,
                       const data::ContactRecord& base, const data::ContactRecord& record) {
  const bool person = !data::IsOrganization(data::CategoryOf(record));
  const bool sameKind = person != data::IsOrganization(data::CategoryOf(base));
  const Line* oldN = PlainLine(old, "N");
  const Line* oldOrg = PlainLine(old, "ORG");
  const Line* oldFn = PlainLine(old, "FN");
  std::optional<Structured> kept;  // the old N's components 2 to 4
  if (person && oldN) kept = SplitStructured(oldN->raw);
  if (kept) kept->parts.resize(5);
  const bool extras =
      kept && (!kept->parts[2].empty() || !kept->parts[3].empty() || !kept->parts[4].empty());
  std::string out;
  std::string newN;
  for (const Line& line : SplitLines(written)) {
    if (PartOfName(line.name) != kNames) continue;
    if (line.name == "ORG" && oldOrg && SameFields(base, record, {3})) {
      out += WithLineEnd(oldOrg->raw);
    } else if (line.name == "N" && extras) {
      std::optional<Structured> n = SplitStructured(line.raw);
      if (!n) {
        out += line.raw;
        continue;
      }
      n->parts.resize(5);
      n->head = kept->head;
      for (std::size_t k = 2; k < 5; ++k) n->parts[k] = kept->parts[k];
      newN = Joined(*n);
      out += newN;
    } else if (line.name == "FN" && person && sameKind && oldFn &&
               SameFields(base, record, {1, 2})) {
      out += WithLineEnd(oldFn->raw);
    } else {
      out += line.raw;
    }
  }
  // A person's new FN from the whole new N, so that it does not drop the kept names either:
  // prefix, given, middle, family, suffix, a list's commas read as blanks.
  if (!newN.empty() && !(sameKind && SameFields(base, record, {1, 2}))) {
    const std::optional<Structured> n = SplitStructured(newN);
    std::string fn;
    for (const std::size_t k : std::initializer_list<std::size_t>{3, 1, 2, 0, 4}) {
      std::string piece;
      for (std::size_t i = 0; i < n->parts[k].size(); ++i) {
        if (n->parts[k][i] == '\\' && i + 1 < n->parts[k].size()) {
          piece += n->parts[k].substr(i++, 2);
        } else {
          piece += n->parts[k][i] == ',' ? ' ' : n->parts[k][i];
        }
      }
      piece = TrimBlanks(piece);
      if (!piece.empty()) fn += (fn.empty() ? "" : " ") + piece;
    }
    std::string rebuilt;
    for (const Line& line : SplitLines(out))
      rebuilt += line.name == "FN" ? "FN:" + fn + "\r\n" : std::string(line.raw);
    out = std::move(rebuilt);
  }
  return out;
}

}  // namespace

std::string FieldName(std::size_t field) {
  return kFields[field].name;
}

std::string_view FieldBytes(const data::ContactRecord& record, std::size_t field) {
  return Bytes(record, kFields[field].offset, kFields[field].size);
}

void CopyField(data::ContactRecord& to, const data::ContactRecord& from, std::size_t field) {
  std::memcpy(reinterpret_cast<char*>(&to) + kFields[field].offset,
              reinterpret_cast<const char*>(&from) + kFields[field].offset, kFields[field].size);
}

std::string CardUid(std::string_view card) {
  for (const Line& line : SplitLines(card)) {
    if (line.name != "UID") continue;
    std::string_view value = line.raw.substr(line.raw.find(':') + 1);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.remove_suffix(1);
    if (UpperText(value.substr(0, 9)) == "URN:UUID:") value.remove_prefix(9);
    return std::string(value);
  }
  return {};
}

std::size_t CardCount(std::string_view bytes) {
  std::size_t count = 0;
  for (const Line& line : SplitLines(bytes))
    if (line.name == "BEGIN" &&
        UpperText(TrimBlanks(line.raw.substr(line.raw.find(':') + 1))) == "VCARD")
      ++count;
  return count;
}

VcardVersion CardVersion(std::string_view card) {
  for (const Line& line : SplitLines(card))
    if (line.name == "VERSION")
      return TrimBlanks(line.raw.substr(line.raw.find(':') + 1)).starts_with("4")
                 ? VcardVersion::k4
                 : VcardVersion::k3;
  return VcardVersion::k4;
}

std::string MergeCard(std::string_view card, const data::ContactRecord& base,
                      const data::ContactRecord& record) {
  const std::array<bool, kParts> changed = ChangedParts(base, record);
  std::vector<Line> lines = SplitLines(card);
  for (Line& line : lines) line.part = PartOfName(line.name);
  MarkHeldOfSeveral(lines, card);

  // The record's properties as a card of the same version writes them, by part.
  const std::string written = WriteVcard(record, CardVersion(card), "");
  std::array<std::string, kParts> fresh;
  for (const Line& line : SplitLines(written)) {
    Part part = PartOfName(line.name);
    if (line.name == "TEL") part = line.params.find("FAX") != std::string::npos ? kFax : kPhone;
    if (line.name == "EMAIL") part = kEmail;
    if (line.name == "ADR") part = kAddress;
    if (line.name == "NOTE") part = kNote;
    if (part != kKept && part != kNames) fresh[part] += line.raw;
  }
  if (changed[kNames]) fresh[kNames] = FreshNames(written, lines, base, record);

  std::string out;
  out.reserve(card.size() + 256);
  std::array<bool, kParts> done{};
  const auto emitRest = [&] {
    for (int p = kNames; p < kParts; ++p)
      if (changed[p] && !done[p]) {
        out += fresh[p];
        done[p] = true;
      }
  };
  // The new properties of parts the card lacks go in front of its last END.
  std::size_t lastEnd = lines.size();
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].name == "END") lastEnd = k;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    if (k == lastEnd) emitRest();
    if (line.part != kKept && changed[line.part]) {
      // The part's new properties where its first old one stood.
      if (!done[line.part]) out += fresh[line.part];
      done[line.part] = true;
      continue;
    }
    out += WithLineEnd(line.raw);
  }
  emitRest();
  return out;
}

}  // namespace convert
