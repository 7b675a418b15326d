#include "convert/vcard_writer.h"

#include <algorithm>
#include <vector>

#include "convert/text.h"

namespace convert {

namespace {

constexpr std::size_t kLineOctets = 75;
constexpr std::string_view kProductId = "-//Brindlow//brindlow-convert//EN";

// A field's text in UTF-8 without its trailing blanks.
template <std::size_t N>
std::string Value(const data::Field<N>& field) {
  const std::string_view text(field.data(), N);
  return ToUtf8(text.substr(0, text.find_last_not_of(' ') + 1));
}

// Two lines joined by a line break; the second only when it is not blank.
std::string Joined(const std::string& first, const std::string& second) {
  if (second.empty()) return first;
  return first + "\n" + second;
}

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

std::string WriteVcard(const data::ContactRecord& record, VcardVersion version,
                       const std::string& uid) {
  const bool v4 = version == VcardVersion::k4;
  const data::Category category = data::CategoryOf(record);
  const bool organization = data::IsOrganization(category);
  const bool isPublic = record.category[0] == '1' || record.category[0] == '2';
  const std::string last = Value(record.lastName);
  const std::string first = Value(record.firstName);
  const std::string org = Value(record.organization);

  std::string card;
  card.reserve(512);
  auto line = [&](std::string_view text) { AppendFolded(card, text); };
  line("BEGIN:VCARD");
  line(v4 ? "VERSION:4.0" : "VERSION:3.0");
  line(std::string("PRODID:") + std::string(kProductId));
  line("UID:urn:uuid:" + uid);
  // A person without names but with an organization would be read as the organization's
  // card; 3.0 has no KIND, but a reader that knows the property takes it there too.
  if (v4 || (!organization && last.empty() && first.empty() && !org.empty()))
    line(organization ? "KIND:org" : "KIND:individual");

  std::string fn;
  if (organization && !org.empty()) {
    fn = org;
  } else {
    fn = first.empty() ? last : last.empty() ? first : first + " " + last;
    if (fn.empty()) fn = org;
  }
  line("FN:" + EscapeText(fn));
  // An organization's N stays empty: clients that name a card by its N (khard) would list
  // it by its contact person, whose names go in a property of their own instead.
  if (organization) {
    if (!v4) line("N:;;;;");
  } else if (!last.empty() || !first.empty() || !v4) {
    line("N:" + EscapeText(last) + ";" + EscapeText(first) + ";;;");
  }
  if (!org.empty()) line("ORG:" + EscapeText(org));
  if (organization && !v4) line("X-ABShowAs:COMPANY");
  if (organization && !last.empty()) line(std::string(kContactLast) + ":" + EscapeText(last));
  if (organization && !first.empty()) line(std::string(kContactFirst) + ":" + EscapeText(first));

  const std::string phone = Value(record.phone);
  const std::string extension = Value(record.extension);
  if (!phone.empty() || !extension.empty()) {
    line((v4 ? "TEL;VALUE=text;TYPE=\"work,voice\":" : "TEL;TYPE=WORK,VOICE:") +
         EscapeText(TelText(phone, extension)));
  }
  const std::string fax = Value(record.fax);
  if (!fax.empty()) line((v4 ? "TEL;VALUE=text;TYPE=fax:" : "TEL;TYPE=FAX:") + EscapeText(fax));
  const std::string email = Value(record.email);
  if (!email.empty()) line((v4 ? "EMAIL:" : "EMAIL;TYPE=INTERNET:") + EscapeText(email));

  const std::string street = Joined(Value(record.address1), Value(record.address2));
  const std::string city = Value(record.city);
  const std::string state = Value(record.state);
  const std::string zip = Value(record.zip);
  const std::string country = Value(record.country);
  if (!street.empty() || !city.empty() || !state.empty() || !zip.empty() || !country.empty()) {
    line((v4 ? "ADR;TYPE=work:;;" : "ADR;TYPE=WORK:;;") + EscapeText(street) + ";" +
         EscapeText(city) + ";" + EscapeText(state) + ";" + EscapeText(zip) + ";" +
         EscapeText(country));
  }

  std::string categories;
  for (const auto* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
    const std::string keyword = ToUtf8(data::Trim(data::FieldText(*slot)));
    if (keyword.empty()) continue;
    if (!categories.empty()) categories += ",";
    categories += EscapeText(keyword);
  }
  if (!categories.empty()) line("CATEGORIES:" + categories);
  const std::string note = Joined(Value(record.notes1), Value(record.notes2));
  if (!note.empty()) line("NOTE:" + EscapeText(note));
  line(std::string(v4 ? "X-CLASS:" : "CLASS:") + (isPublic ? "PUBLIC" : "PRIVATE"));
  line("END:VCARD");
  return card;
}

}  // namespace convert
