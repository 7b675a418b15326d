#include "convert/vcard_writer.h"

#include <algorithm>
#include <vector>

#include "convert/text.h"
#include "platform/code_page.h"

namespace convert {

namespace {

constexpr std::size_t kLineOctets = 75;
constexpr std::string_view kProductId = "-//Brindlow//brindlow-convert//EN";

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string EscapeText(std::string_view utf8) {
  if (std::none_of(utf8.begin(), utf8.end(),
                   [](char c) { return c == '\\' || c == ',' || c == ';' || c == '\n'; }))
    return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ',':
        out += "\\,";
        break;
      case ';':
        out += "\\;";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string FoldLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 70 * 3 + 2);
  AppendFolded(out, line);
  return out;
}

void AppendFolded(std::string& out, std::string_view line) {
  std::size_t start = 0;
  std::size_t room = kLineOctets;
  while (line.size() - start > room) {
    std::size_t end = start + room;
    while (end > start && IsContinuationByte(line[end])) --end;  // a character stays whole
    if (end == start) end = start + room;  // not UTF-8 at all: cut where it must be
    out.append(line.substr(start, end - start));
    out += "\r\n ";
    start = end;
    room = kLineOctets - 1;  // the blank that opens a continuation counts
  }
  out.append(line.substr(start));
  out += "\r\n";
}

std::string TelText(const std::string& phone, const std::string& extension) {
  if (extension.empty()) return phone;
  const bool number = extension.find_first_not_of("0123456789") == std::string::npos;
  if (!number) return phone + ";ext=" + extension;
  return phone.empty() ? "x" + extension : phone + " x" + extension;
}

namespace {

// The text of a field as the record holds it, without its trailing blanks.
template <std::size_t N>
std::string_view Pc(const data::Field<N>& field) {
  const std::string_view text(field.data(), N);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A card's lines, each made in one buffer kept from line to line and then folded onto the
// card: an export makes tens of thousands of cards, and a string for every value and every
// joined piece was most of its time.
class CardLines {
 public:
  explicit CardLines(std::string& card) : card_(card) {}
  CardLines& Start(std::string_view name) {
    line_.assign(name);
    return *this;
  }
  CardLines& Raw(std::string_view text) {
    line_.append(text);
    return *this;
  }
  // Text in the PC character set, as UTF-8 with the value escapes (a control byte of a field
  // is its glyph, as the program shows it, never a line break).
  CardLines& Text(std::string_view pc) {
    // Runs of plain characters, most of every value, go in at once.
    std::size_t from = 0;
    for (std::size_t i = 0; i < pc.size(); ++i) {
      const char c = pc[i];
      if (c >= 0x20 && c < 0x7F && c != '\\' && c != ',' && c != ';') continue;
      line_.append(pc.substr(from, i - from));
      from = i + 1;
      switch (c) {
        case '\\':
          line_ += "\\\\";
          break;
        case ',':
          line_ += "\\,";
          break;
        case ';':
          line_ += "\\;";
          break;
        default:
          line_.append(platform::CodePageToUtf8(std::string_view(&c, 1)));
      }
    }
    line_.append(pc.substr(from));
    return *this;
  }
  // Two lines of a field joined by a line break, the second only where it is not blank.
  CardLines& Two(std::string_view first, std::string_view second) {
    Text(first);
    if (!second.empty()) Raw("\\n").Text(second);
    return *this;
  }
  void End() { AppendFolded(card_, line_); }
  void Line(std::string_view text) {
    Start(text);
    End();
  }

 private:
  std::string& card_;
  std::string line_;
};

}  // namespace

std::string WriteVcard(const data::ContactRecord& record, VcardVersion version,
                       const std::string& uid) {
  std::string card;
  AppendVcard(card, record, version, uid);
  return card;
}

void AppendVcard(std::string& card, const data::ContactRecord& record, VcardVersion version,
                 std::string_view uid) {
  const bool v4 = version == VcardVersion::k4;
  const data::Category category = data::CategoryOf(record);
  const bool organization = data::IsOrganization(category);
  const bool isPublic = record.category[0] == '1' || record.category[0] == '2';
  const std::string_view last = Pc(record.lastName);
  const std::string_view first = Pc(record.firstName);
  const std::string_view org = Pc(record.organization);

  CardLines lines(card);
  lines.Line("BEGIN:VCARD");
  lines.Line(v4 ? "VERSION:4.0" : "VERSION:3.0");
  lines.Start("PRODID:").Raw(kProductId).End();
  lines.Start("UID:urn:uuid:").Raw(uid).End();
  // A person without names but with an organization would be read as the organization's
  // card; 3.0 has no KIND, but a reader that knows the property takes it there too.
  if (v4 || (!organization && last.empty() && first.empty() && !org.empty()))
    lines.Line(organization ? "KIND:org" : "KIND:individual");

  lines.Start("FN:");
  if (organization && !org.empty()) {
    lines.Text(org);
  } else if (!first.empty() && !last.empty()) {
    lines.Text(first).Raw(" ").Text(last);
  } else if (!first.empty() || !last.empty()) {
    lines.Text(first.empty() ? last : first);
  } else {
    lines.Text(org);
  }
  lines.End();
  // An organization's N stays empty: clients that name a card by its N (khard) would list
  // it by its contact person, whose names go in a property of their own instead.
  if (organization) {
    if (!v4) lines.Line("N:;;;;");
  } else if (!last.empty() || !first.empty() || !v4) {
    lines.Start("N:").Text(last).Raw(";").Text(first).Raw(";;;").End();
  }
  if (!org.empty()) lines.Start("ORG:").Text(org).End();
  if (organization && !v4) lines.Line("X-ABShowAs:COMPANY");
  if (organization && !last.empty()) lines.Start(kContactLast).Raw(":").Text(last).End();
  if (organization && !first.empty()) lines.Start(kContactFirst).Raw(":").Text(first).End();

  const std::string_view phone = Pc(record.phone);
  const std::string_view extension = Pc(record.extension);
  if (!phone.empty() || !extension.empty()) {
    lines.Start(v4 ? "TEL;VALUE=text;TYPE=\"work,voice\":" : "TEL;TYPE=WORK,VOICE:")
        .Raw(EscapeText(TelText(ToUtf8(phone), ToUtf8(extension))))
        .End();
  }
  const std::string_view fax = Pc(record.fax);
  if (!fax.empty()) lines.Start(v4 ? "TEL;VALUE=text;TYPE=fax:" : "TEL;TYPE=FAX:").Text(fax).End();
  const std::string_view email = Pc(record.email);
  if (!email.empty()) lines.Start(v4 ? "EMAIL:" : "EMAIL;TYPE=INTERNET:").Text(email).End();

  const std::string_view street1 = Pc(record.address1);
  const std::string_view street2 = Pc(record.address2);
  const std::string_view city = Pc(record.city);
  const std::string_view state = Pc(record.state);
  const std::string_view zip = Pc(record.zip);
  const std::string_view country = Pc(record.country);
  if (!street1.empty() || !street2.empty() || !city.empty() || !state.empty() || !zip.empty() ||
      !country.empty()) {
    lines.Start(v4 ? "ADR;TYPE=work:;;" : "ADR;TYPE=WORK:;;")
        .Two(street1, street2)
        .Raw(";")
        .Text(city)
        .Raw(";")
        .Text(state)
        .Raw(";")
        .Text(zip)
        .Raw(";")
        .Text(country)
        .End();
  }

  bool anyKeyword = false;
  for (const auto* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
    std::string_view keyword = Pc(*slot);
    keyword.remove_prefix(std::min(keyword.find_first_not_of(' '), keyword.size()));
    if (keyword.empty()) continue;
    (anyKeyword ? lines.Raw(",") : lines.Start("CATEGORIES:")).Text(keyword);
    anyKeyword = true;
  }
  if (anyKeyword) lines.End();
  const std::string_view notes1 = Pc(record.notes1);
  const std::string_view notes2 = Pc(record.notes2);
  if (!notes1.empty() || !notes2.empty()) lines.Start("NOTE:").Two(notes1, notes2).End();
  lines.Start(v4 ? "X-CLASS:" : "CLASS:").Raw(isPublic ? "PUBLIC" : "PRIVATE").End();
  lines.Line("END:VCARD");
}

}  // namespace convert
