#include "convert/normalise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/csv.h"
#include "convert/iso_codes.h"
#include "convert/to_record.h"
#include "convert/vcard_reader.h"

namespace convert {
namespace {

TEST(SplitPhone, ExtensionsInTheirSpellings) {
  struct PhoneCase {
    std::string value, number, extension;
  };
  const PhoneCase cases[] = {
      {"555-1234 x12", "555-1234", "12"},
      {"555-1234x12", "555-1234", "12"},
      {"555 1234 ext. 9", "555 1234", "9"},
      {"555 1234 Extension 42", "555 1234", "42"},
      {"tel:+1-555-1234;ext=7", "+1-555-1234", "7"},
      {"TEL:+1-555;phone-context=x", "+1-555", ""},
      {"+44 20 7946 0000", "+44 20 7946 0000", ""},
      // An extension that is no number, behind the word that marks it.
      {"555-1234 ext. x12", "555-1234", "x12"},
      {"ext. A1", "", "A1"},
      {"555 1234 EXT B", "555 1234", "B"},
      {"555-1234 ext. 12", "555-1234", "12"},
      // As our cards write an extension that is no number: all behind ";ext=".
      {"555-1234;ext=x 1", "555-1234", "x 1"},
      {";EXT=A1", "", "A1"},
      // Words that only hold the letters, and more than one word, mark none.
      {"Next door 555", "Next door 555", ""},
      {"555 extra", "555 extra", ""},
      {"555 ext. see note", "555 ext. see note", ""},
      {"555 xyz", "555 xyz", ""},
  };
  for (const PhoneCase& c : cases) {
    const PhoneNumber p = SplitPhone(c.value);
    EXPECT_EQ(p.number, c.number) << c.value;
    EXPECT_EQ(p.extension, c.extension) << c.value;
  }
}

std::string CsvCell(const std::string& value) {
  std::string cell = "\"";
  for (char c : value) {
    if (c == '"') cell.push_back('"');
    cell.push_back(c);
  }
  return cell + "\"";
}

// One contact as a spreadsheet row with a full-name column and as a card with FN alone,
// neither giving the last and first names apart.
struct Given {
  std::string fullName, organization, phone, visibility;
};

std::string AsCsv(const Given& g) {
  return "Name,Company,Phone,Sensitivity\r\n" + CsvCell(g.fullName) + "," +
         CsvCell(g.organization) + "," + CsvCell(g.phone) + "," + CsvCell(g.visibility) + "\r\n";
}

std::string AsVcard(const Given& g) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  if (!g.fullName.empty()) card += "FN:" + g.fullName + "\r\n";
  if (!g.organization.empty()) card += "ORG:" + g.organization + "\r\n";
  if (!g.phone.empty()) card += "TEL;TYPE=WORK,VOICE:" + g.phone + "\r\n";
  if (!g.visibility.empty()) card += "CLASS:" + g.visibility + "\r\n";
  return card + "END:VCARD\r\n";
}

template <std::size_t N>
std::string Text(const data::Field<N>& field) {
  return data::Trim(data::FieldText(field));
}

// The record fields that the two readers fill from these columns and properties.
std::vector<std::string> Fields(const data::ContactRecord& r) {
  return {Text(r.category),     Text(r.lastName), Text(r.firstName),
          Text(r.organization), Text(r.phone),    Text(r.extension)};
}

// The fields named by the warnings, with what they say: the source differs between the
// readers ("row 2", "card 1"), the rest must not.
std::vector<std::string> Warned(const std::vector<Warning>& warnings) {
  std::vector<std::string> out;
  for (const Warning& w : warnings) out.push_back(w.field + ": " + w.text);
  return out;
}

// A CSV row and a vCard that say the same thing give the same record: the readers share
// their names, phone and visibility rules, and the record's fitting of values to fields.
TEST(IncomingContacts, CsvRowAndVcardGiveTheSameRecord) {
  struct Case {
    Given given;
    // category, last name, first name, organization, phone, extension
    std::vector<std::string> record;
    std::vector<std::string> warnedFields{};
  };
  // Contacts without a visibility of their own are public here, so that a word that makes
  // one personal shows.
  const Case cases[] = {
      {{"Ann Lee", "", "555-1234 ext. 12", ""}, {"1", "Lee", "Ann", "", "555-1234", "12"}},
      {{"Ann Lee", "", "555-1234 x12", ""}, {"1", "Lee", "Ann", "", "555-1234", "12"}},
      {{"Ann Lee", "", "(555) 123-4567 ext 9", ""}, {"1", "Lee", "Ann", "", "(555) 123-4567", "9"}},
      {{"Ann Lee", "", "555-1234x12", ""}, {"1", "Lee", "Ann", "", "555-1234", "12"}},
      {{"Ann Lee", "", "555 1234 Extension 42", ""}, {"1", "Lee", "Ann", "", "555 1234", "42"}},
      {{"Ann Lee", "", "tel:+1-555-1234;ext=7", ""}, {"1", "Lee", "Ann", "", "+1-555-1234", "7"}},
      {{"Ann Lee", "", "555-1234", ""}, {"1", "Lee", "Ann", "", "555-1234", ""}},
      {{"Ann Lee", "", "", ""}, {"1", "Lee", "Ann", "", "", ""}},
      {{"Mary Ann van Dyke", "", "", ""}, {"1", "Dyke", "Mary Ann van", "", "", ""}},
      {{"Cher", "", "", ""}, {"1", "Cher", "", "", "", ""}},
      // With an organization and no names it is the organization's, whatever the full name
      // says; a full name that is not the organization's is reported.
      {{"Jo Doe", "Acme", "", ""}, {"2", "", "", "Acme", "", ""}, {"not held"}},
      {{"Tokyo Gas Co.", "Tokyo Gas", "", ""}, {"2", "", "", "Tokyo Gas", "", ""}, {"not held"}},
      {{"Acme", "Acme", "", ""}, {"2", "", "", "Acme", "", ""}},
      {{"ACME", "Acme", "", ""}, {"2", "", "", "Acme", "", ""}},
      {{"", "Acme", "", ""}, {"2", "", "", "Acme", "", ""}},
      {{"Ann Lee", "", "", "Public"}, {"1", "Lee", "Ann", "", "", ""}},
      {{"Ann Lee", "", "", "Normal"}, {"1", "Lee", "Ann", "", "", ""}},
      {{"Ann Lee", "", "", "Private"}, {"3", "Lee", "Ann", "", "", ""}},
      {{"Ann Lee", "", "", "Confidential"}, {"3", "Lee", "Ann", "", "", ""}},
      {{"Ann Lee", "", "", "personal"}, {"3", "Lee", "Ann", "", "", ""}},
      {{"Acme", "Acme", "", "PRIVATE"}, {"4", "", "", "Acme", "", ""}},
      // Too long for the record: cut, with a warning that names the field.
      {{"Ann Lee", "", "555-1234 ext. 123456", ""},
       {"1", "Lee", "Ann", "", "555-1234", "1234"},
       {"extension"}},
      // A long number loses its separators instead, from the left, until it fits.
      {{"Ann Lee", "", "+44 (0)20 7946 0000 x5", ""},
       {"1", "Lee", "Ann", "", "+4402079460000", "5"}},
      {{"Ann Lee", "", "+49 171 2345678", ""}, {"1", "Lee", "Ann", "", "+49171 2345678", ""}},
      {{"Ann Lee", "", "0044 20 7946 000012", ""},
       {"1", "Lee", "Ann", "", "00442079460000", ""},
       {"phone"}},
  };
  IsoCodes iso(ISO_CODES_JSON_DIR);
  for (const Case& c : cases) {
    const std::string label = "\"" + c.given.fullName + "\", \"" + c.given.organization + "\", \"" +
                              c.given.phone + "\", \"" + c.given.visibility + "\"";
    const ReadResult csv = ReadCsv(AsCsv(c.given));
    const ReadResult vcard = ReadVcards(AsVcard(c.given));
    ASSERT_EQ(csv.contacts.size(), 1u) << label << csv.refusal;
    ASSERT_EQ(vcard.contacts.size(), 1u) << label << vcard.refusal;
    std::vector<Warning> csvWarnings;
    std::vector<Warning> vcardWarnings;
    const auto fromCsv = ToRecord(csv.contacts[0], DefaultVisibility::kPublic, iso, csvWarnings);
    const auto fromVcard =
        ToRecord(vcard.contacts[0], DefaultVisibility::kPublic, iso, vcardWarnings);
    EXPECT_EQ(Fields(fromCsv), Fields(fromVcard)) << label;
    EXPECT_EQ(Fields(fromCsv), c.record) << label << " from CSV";
    EXPECT_EQ(Fields(fromVcard), c.record) << label << " from a vCard";
    EXPECT_EQ(Warned(csvWarnings), Warned(vcardWarnings)) << label;
    std::vector<std::string> fields;
    for (const Warning& w : csvWarnings) fields.push_back(w.field);
    EXPECT_EQ(fields, c.warnedFields) << label;
  }
}

}  // namespace
}  // namespace convert
