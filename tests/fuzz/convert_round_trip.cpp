#include "fuzz/convert_round_trip.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/csv.h"
#include "convert/export.h"
#include "convert/iso_codes.h"
#include "convert/normalise.h"
#include "convert/terminal_text.h"
#include "convert/text.h"
#include "convert/to_record.h"
#include "convert/vcard_reader.h"
#include "convert/vcard_writer.h"
#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"

namespace fuzz {

namespace {

using data::ContactRecord;

// Every field with its name, in record order.
template <typename Record, typename Visit>
void ForEachField(Record& r, Visit visit) {
  visit("category", r.category);
  visit("lastName", r.lastName);
  visit("firstName", r.firstName);
  visit("organization", r.organization);
  visit("phone", r.phone);
  visit("extension", r.extension);
  visit("fax", r.fax);
  visit("email", r.email);
  visit("address1", r.address1);
  visit("address2", r.address2);
  visit("city", r.city);
  visit("state", r.state);
  visit("zip", r.zip);
  visit("country", r.country);
  visit("keyword1", r.keyword1);
  visit("keyword2", r.keyword2);
  visit("keyword3", r.keyword3);
  visit("notes1", r.notes1);
  visit("notes2", r.notes2);
}

template <std::size_t N>
std::string Text(const data::Field<N>& field) {
  return data::Trim(data::FieldText(field));
}

// The country and region tables, read once for the whole run rather than once an input.
convert::IsoCodes& Tables() {
  static convert::IsoCodes tables(ISO_CODES_JSON_DIR);
  return tables;
}

// What a terminal is shown: UTF-8 whose only control character is the tab (checked with
// ICU, not with the routine that made it so).
void CheckPrintable(const std::string& line, const char* what) {
  UErrorCode status = U_ZERO_ERROR;
  std::u16string units(line.size() + 1, u'\0');
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                line.data(), static_cast<int32_t>(line.size()), &status);
  Check(U_SUCCESS(status), what);
  const icu::UnicodeString u(units.data(), length);
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    Check(c == '\t' || u_charType(c) != U_CONTROL_CHAR, what);
  }
}

void CheckRecord(const data::ContactRecord& r) {
  Check(r.category[0] >= '1' && r.category[0] <= '4', "an imported record without a category");
  ForEachField(r, [](const char* name, const auto& field) {
    for (char c : field) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte != 0x7F) continue;
      std::fprintf(stderr, "field %s holds byte 0x%02X\n", name, byte);
      Check(false, "a field holds a control code, not a character of the PC set");
    }
  });
}

// A value that did not fit its field is cut to it with a warning, never silently: each
// one-line field holds all of the value's PC text, or a warning names that field.
void CheckCuts(const convert::IncomingContact& contact, const data::ContactRecord& r,
               const std::vector<convert::Warning>& warnings) {
  auto check = [&](const char* field, const std::string& utf8, const std::string& kept) {
    std::string pc = convert::ToPcText(convert::TrimBlanks(utf8)).bytes;
    std::replace(pc.begin(), pc.end(), '\n', ' ');
    if (data::Trim(pc).size() <= kept.size()) return;
    for (const convert::Warning& w : warnings)
      if (w.source == contact.source && w.field == field) return;
    std::fprintf(stderr, "%s: \"%s\" kept as \"%s\"\n", field, pc.c_str(), kept.c_str());
    Check(false, "a value cut to its field without a warning");
  };
  // A name that code page 850 cannot write takes its phonetic form where the file has one.
  auto name = [](const std::string& utf8, const std::string& phonetic) {
    const bool lacking = convert::ToPcText(convert::TrimBlanks(utf8)).transliterated;
    return lacking && !convert::TrimBlanks(phonetic).empty() ? phonetic : utf8;
  };
  check("last name", name(contact.lastName, contact.phoneticLast), Text(r.lastName));
  check("first name", name(contact.firstName, contact.phoneticFirst), Text(r.firstName));
  check("organization", contact.organization, Text(r.organization));
  check("extension", contact.extension, Text(r.extension));
  // A phone or fax may lose blanks, hyphens, dots and parentheses to fit; without a warning
  // it keeps every other character, in its order.
  auto checkPhone = [&](const char* field, const std::string& utf8, const std::string& kept) {
    std::string pc = convert::ToPcText(convert::TrimBlanks(utf8)).bytes;
    std::replace(pc.begin(), pc.end(), '\n', ' ');
    pc = data::Trim(pc);
    std::size_t at = 0;
    bool whole = true;
    for (char c : pc) {
      if (at < kept.size() && kept[at] == c) {
        ++at;
      } else if (std::string_view(" -.()").find(c) == std::string_view::npos) {
        whole = false;
      }
    }
    if (whole && at == kept.size()) return;
    for (const convert::Warning& w : warnings)
      if (w.source == contact.source && w.field == field) return;
    std::fprintf(stderr, "%s: \"%s\" kept as \"%s\"\n", field, pc.c_str(), kept.c_str());
    Check(false, "a number lost more than its separators without a warning");
  };
  checkPhone("phone", contact.phone, Text(r.phone));
  checkPhone("fax", contact.fax, Text(r.fax));
  check("e-mail", contact.email, Text(r.email));
  check("city", contact.city, Text(r.city));
  check("zip", contact.zip, Text(r.zip));
}

// A value read back in the PC character set without its blanks at both ends, as a field
// takes it.
std::string Trimmed(const std::string& utf8) {
  return data::Trim(convert::ToPcText(convert::TrimBlanks(utf8)).bytes);
}

// The record that a format gives back for r: what its reading rules make of what it holds.
data::ContactRecord AsReadBack(data::ContactRecord r, convert::Format format) {
  // UK, which people write for the United Kingdom, comes back as its ISO code.
  if (platform::UpperCase(Text(r.country)) == "UK") data::SetField(r.country, "GB");
  const std::string phone = Text(r.phone);
  const std::string extension = Text(r.extension);
  if (format == convert::Format::kCsv) {
    // A phone cell is parted into number and extension as a card's TEL is, when the row has
    // no extension of its own.
    if (extension.empty() && !phone.empty()) {
      const convert::PhoneNumber read = convert::SplitPhone(convert::ToUtf8(phone));
      data::SetField(r.phone, convert::ToPcText(read.number).bytes);
      data::SetField(r.extension, convert::ToPcText(read.extension).bytes);
    }
    return r;
  }
  // A card's TEL is the number with its extension behind a marker, parted again as any TEL
  // is: a phone that itself holds an extension marker or is a tel: URI parts otherwise.
  if (!phone.empty() || !extension.empty()) {
    const convert::PhoneNumber read =
        convert::SplitPhone(convert::TelText(convert::ToUtf8(phone), convert::ToUtf8(extension)));
    // A number that comes back longer than its field is fitted as any incoming one.
    data::SetField(r.phone, convert::FitPhone(Trimmed(read.number), r.phone.size()));
    data::SetField(r.extension, convert::ToPcText(read.extension).bytes);
  }
  const std::string fax = Text(r.fax);
  if (!fax.empty())
    data::SetField(
        r.fax,
        convert::FitPhone(Trimmed(convert::SplitPhone(convert::ToUtf8(fax)).number), r.fax.size()));
  // CATEGORIES is a list, not three places: the keywords close up.
  std::vector<std::string> kept;
  for (const auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3})
    if (!Text(*slot).empty()) kept.push_back(Text(*slot));
  kept.resize(3);
  data::SetField(r.keyword1, kept[0]);
  data::SetField(r.keyword2, kept[1]);
  data::SetField(r.keyword3, kept[2]);
  return r;
}

const char* FormatName(convert::Format format) {
  switch (format) {
    case convert::Format::kVcard4:
      return "vcard4";
    case convert::Format::kVcard3:
      return "vcard3";
    default:
      return "csv";
  }
}

void CheckSame(const data::ContactRecord& expected, const data::ContactRecord& got,
               convert::Format format, std::size_t index) {
  bool same = true;
  const auto* want = reinterpret_cast<const char*>(&expected);
  const auto* have = reinterpret_cast<const char*>(&got);
  ForEachField(expected, [&](const char* name, const auto& field) {
    const std::size_t at = static_cast<std::size_t>(field.data() - want);
    const std::string a(want + at, field.size());
    const std::string b(have + at, field.size());
    if (a == b) return;
    std::fprintf(stderr, "%s, record %zu, %s: \"%s\" came back as \"%s\"\n", FormatName(format),
                 index + 1, name, a.c_str(), b.c_str());
    same = false;
  });
  Check(same, "an exported record read back as another");
}

}  // namespace

std::vector<data::ContactRecord> CheckedRecords(const convert::ReadResult& read,
                                                const std::vector<std::string_view>& refusals) {
  if (!read.refusal.empty()) {
    Check(read.contacts.empty(), "a refused input gave contacts");
    Check(std::find(refusals.begin(), refusals.end(), read.refusal) != refusals.end(),
          "a refusal that is not the reader's own");
  }
  std::vector<convert::Warning> warnings = read.warnings;
  std::vector<data::ContactRecord> records;
  for (const convert::IncomingContact& contact : read.contacts) {
    records.push_back(
        convert::ToRecord(contact, convert::DefaultVisibility::kPersonal, Tables(), warnings));
    CheckRecord(records.back());
    // As the dry run and the messages print a card's or row's name.
    CheckPrintable(convert::TerminalSafe(contact.source),
                   "a card's name reaches the terminal with a control in it");
    CheckCuts(contact, records.back(), warnings);
  }
  for (const convert::Warning& warning : warnings) {
    Check(!warning.source.empty() && !warning.field.empty(), "a warning names no card or field");
    Check(warning.Line().find_first_of("\r\n") == std::string::npos,
          "a warning takes more than one line");
    CheckPrintable(warning.Line(), "a warning reaches the terminal with a control in it");
  }
  return records;
}

void CheckRoundTrips(const std::vector<data::ContactRecord>& records) {
  if (records.empty()) return;
  for (convert::Format format :
       {convert::Format::kVcard4, convert::Format::kVcard3, convert::Format::kCsv}) {
    const std::string text = convert::ExportText(records, format);
    const convert::ReadResult read =
        format == convert::Format::kCsv ? convert::ReadCsv(text) : convert::ReadVcards(text);
    Check(read.refusal.empty(), "an export was refused on reading it back");
    const std::vector<data::ContactRecord> back = CheckedRecords(read, {});
    if (back.size() != records.size())
      std::fprintf(stderr, "%s: %zu records came back as %zu\n", FormatName(format), records.size(),
                   back.size());
    Check(back.size() == records.size(), "an export read back with another number of records");
    for (std::size_t i = 0; i < records.size(); ++i)
      CheckSame(AsReadBack(records[i], format), back[i], format, i);
  }
}

}  // namespace fuzz
