/*
 * Checks the CSV conversion in both directions: text into rows, contact records into export text,
 * and the text of our own or another program's file into contacts. ReadCsv tells of an unusable
 * file through refusal, and puts what a contact has no place for into notHeld, so the tests look
 * at those as well as at the fields. ToRecord takes a contact on to a record, and the last test
 * uses it to close the circle from records to text and back.
 */
#include "convert/csv.h"

#include <gtest/gtest.h>

#include "convert/iso_codes.h"
#include "convert/to_record.h"
#include "support/generator.h"

namespace convert {
namespace {

TEST(ParseCsv, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
  // The empty line between x and last makes no row, and last is a row although no line break ends
  // it. A CR LF inside quotes is kept as a single \n, and the empty cell between two commas stays
  // as an empty string, so the cells behind it keep their places.
  const auto rows = ParseCsv("a,\"b,1\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\n\nlast", ',');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b,1", "say \"hi\""}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"two\nlines", "", "x"})) << "a line break";
  EXPECT_EQ(rows[2], (std::vector<std::string>{"last"}));
}

TEST(CsvRow, QuotesOnlyWhatNeedsIt) {
  // The quote in the last name is doubled and the cell quoted, the comma in the first name forces
  // quotes, and 555 stays bare. A row has the header's 19 cells, blank ones included: notes1 is
  // the 18th, and the empty notes2 still leaves its comma.
  auto r = testing_support::Person('3', "O\"Brien", "Ann, Jr", "555");
  data::SetField(r.notes1, "line");
  EXPECT_EQ(CsvRow(r), "3,\"O\"\"Brien\",\"Ann, Jr\",,555,,,,,,,,,,,,,line,\r\n");
  EXPECT_EQ(CsvHeader(),
            "category,lastName,firstName,organization,phone,extension,fax,email,address1,"
            "address2,city,state,zip,country,keyword1,keyword2,keyword3,notes1,notes2");
}

TEST(ReadCsv, OwnHeaderAndOtherProgramsColumns) {
  struct Case {
    std::string name;
    std::string text;
    std::string last, first, organization, phone, extension, email, street, city, zip;
    std::vector<std::string> keywords;
    std::string note;
    Kind kind;
  };
  // ReadCsv is not told the separator, so the semicolons of the third case must be found from the
  // text. Parts of one value are joined with \n (address1 and address2, notes1 and notes2), while
  // "555 1234 x9" is divided into a phone and extension 9, and "Kim Lee" into first and last name.
  // Google's "* myContacts" is left out of the keywords.
  const Case cases[] = {
      {"own header",
       CsvHeader() + "\r\n2,,,Acme,555,12,,,1 Main,Unit 4,Town,,,,A,B,,n1,n2\r\n",
       "",
       "",
       "Acme",
       "555",
       "12",
       "",
       "1 Main\nUnit 4",
       "Town",
       "",
       {"A", "B"},
       "n1\nn2",
       Kind::kOrganization},
      {"a header in another order",
       "email,firstName,lastName\r\nann@x.org,Ann,Smith\r\n",
       "Smith",
       "Ann",
       "",
       "",
       "",
       "ann@x.org",
       "",
       "",
       "",
       {},
       "",
       Kind::kIndividual},
      {"Outlook with semicolons",
       "First Name;Last Name;Company;Business Phone;E-mail Address;Business Street;"
       "Business City;Business Postal Code;Categories;Notes\r\n"
       "Jo;Doe;\"Doe; Sons\";555 1234 x9;jo@d.com;\"1 Road\nBack door\";Leeds;LS1;Friends;"
       "\"a; b\"\r\n",
       "Doe",
       "Jo",
       "Doe; Sons",
       "555 1234",
       "9",
       "jo@d.com",
       "1 Road\nBack door",
       "Leeds",
       "LS1",
       {"Friends"},
       "a; b",
       Kind::kIndividual},
      {"Google labels and a full name",
       "Name,Group Membership,E-mail 1 - Value\nKim Lee,* myContacts ::: Ski ::: Club,k@l.m\n",
       "Lee",
       "Kim",
       "",
       "",
       "",
       "k@l.m",
       "",
       "",
       "",
       {"Ski", "Club"},
       "",
       Kind::kIndividual},
  };
  for (const Case& c : cases) {
    const ReadResult read = ReadCsv(c.text);
    ASSERT_TRUE(read.refusal.empty()) << c.name << ": " << read.refusal;
    ASSERT_EQ(read.contacts.size(), 1u) << c.name;
    const IncomingContact& got = read.contacts[0];
    EXPECT_EQ(got.lastName, c.last) << c.name;
    EXPECT_EQ(got.firstName, c.first) << c.name;
    EXPECT_EQ(got.organization, c.organization) << c.name;
    EXPECT_EQ(got.phone, c.phone) << c.name;
    EXPECT_EQ(got.extension, c.extension) << c.name;
    EXPECT_EQ(got.email, c.email) << c.name;
    EXPECT_EQ(got.street, c.street) << c.name;
    EXPECT_EQ(got.city, c.city) << c.name;
    EXPECT_EQ(got.zip, c.zip) << c.name;
    EXPECT_EQ(got.keywords, c.keywords) << c.name;
    EXPECT_EQ(got.note, c.note) << c.name;
    EXPECT_EQ(got.kind, c.kind) << c.name;
  }
}

// Outlook writes Sensitivity "Normal" on every contact: that is no visibility of its own,
// and the default (personal) applies.
TEST(ReadCsv, OutlookSensitivityAndItsLineBreaks) {
  const std::string header = "First Name,Last Name,Business Street,Sensitivity\r\n";
  // No value and false are different answers here: nullopt leaves the choice to the caller's
  // default, while false means that the file itself asks for a personal contact.
  const std::pair<std::string, std::optional<bool>> cases[] = {
      {"Normal", std::nullopt}, {"Private", false}, {"Personal", false},
      {"Confidential", false},  {"", std::nullopt}, {"public", true}};
  for (const auto& [sensitivity, isPublic] : cases) {
    const ReadResult read =
        ReadCsv(header + "Ann,Lee,\"1 Road\r\nFloor 2\"," + sensitivity + "\r\n");
    ASSERT_EQ(read.contacts.size(), 1u) << sensitivity;
    EXPECT_EQ(read.contacts[0].isPublic, isPublic) << sensitivity;
    EXPECT_EQ(read.contacts[0].street, "1 Road\nFloor 2");
  }
  // The same row taken on to a record: with no visibility of its own and kPersonal as default its
  // category is 3, and the \n in the street divides it, so that "Floor 2" lands in address2.
  const ReadResult read = ReadCsv(header + "Ann,Lee,\"1 Road\r\nFloor 2\",Normal\r\n");
  IsoCodes iso(ISO_CODES_JSON_DIR);
  std::vector<Warning> warnings;
  const auto r = ToRecord(read.contacts.at(0), DefaultVisibility::kPersonal, iso, warnings);
  EXPECT_EQ(r.category[0], '3');
  EXPECT_EQ(data::Trim(data::FieldText(r.address2)), "Floor 2");
  // GoogleTest evaluates the streamed message only when the check fails, so front() is not called
  // on an empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front().Line();
}

TEST(ReadCsv, AColumnNoFieldHoldsIsReported) {
  // A reported cell is written as its column name and the value in quotes. The quoted semicolon
  // stays in the note although the semicolon is this file's separator.
  const ReadResult read = ReadCsv("Last Name;Notes;Birthday\nDoe;\"a; b\";1970-01-01\n");
  ASSERT_EQ(read.contacts.size(), 1u);
  EXPECT_EQ(read.contacts[0].note, "a; b");
  EXPECT_EQ(read.contacts[0].notHeld, std::vector<std::string>{"Birthday \"1970-01-01\""});
}

// The first of a cell's values goes to the field, each of the others to "not held".
TEST(ReadCsv, ACellOfSeveralValuesGivesItsFirst) {
  struct Case {
    std::string column, cell, kept;
    std::vector<std::string> reported;
  };
  // What parts a cell depends on its column: " ::: " parts a city as it does an e-mail address,
  // but a semicolon parts e-mail addresses and phones and leaves a city whole.
  const Case cases[] = {
      {"E-mail 1 - Value", "a@x.fr ::: b@y.fr", "a@x.fr", {"E-mail 1 - Value \"b@y.fr\""}},
      {"E-mail 1 - Value", " ::: a@x.fr", "a@x.fr", {}},  // an empty value is none
      {"Email", "a@x.fr;b@y.fr; c@z.fr", "a@x.fr", {"Email \"b@y.fr\"", "Email \"c@z.fr\""}},
      {"Phone", "555-0100; 555-0101", "555-0100", {"Phone \"555-0101\""}},
      {"Phone", "tel:+1-555-0100;ext=7", "+1-555-0100", {}},  // a URI's own semicolons
      {"Phone", "555-0100;ext=x7", "555-0100", {}},
      {"City", "Lyon ::: Paris", "Lyon", {"City \"Paris\""}},
      {"City", "Saint-Denis; R\xC3\xA9union", "Saint-Denis; R\xC3\xA9union", {}},  // one value
  };
  for (const Case& c : cases) {
    const ReadResult read = ReadCsv("Last Name," + c.column + "\r\nLee,\"" + c.cell + "\"\r\n");
    ASSERT_EQ(read.contacts.size(), 1u) << c.cell;
    const IncomingContact& got = read.contacts[0];
    // Any column other than City and Phone is compared with the e-mail address, so a case for a
    // further column needs a branch of its own here.
    const std::string kept = c.column == "City"    ? got.city
                             : c.column == "Phone" ? got.phone
                                                   : got.email;
    EXPECT_EQ(kept, c.kept) << c.cell;
    EXPECT_EQ(got.notHeld, c.reported) << c.cell;
  }
}

// A value of our own export is one value, whatever it holds: it comes back as it left.
TEST(ReadCsv, OurOwnCellsAreNeverParted) {
  auto r = testing_support::Person('3', "Lee", "Ann");
  data::SetField(r.email, "a@x.fr;b@y.fr");
  data::SetField(r.city, "Lyon ::: Paris");
  // The e-mail value is one that the test above sees parted under the column "Email", and the city
  // one that " ::: " would part; under our own header both stay whole.
  const ReadResult read = ReadCsv(CsvHeader() + "\r\n" + CsvRow(r));
  ASSERT_EQ(read.contacts.size(), 1u);
  EXPECT_EQ(read.contacts[0].email, "a@x.fr;b@y.fr");
  EXPECT_EQ(read.contacts[0].city, "Lyon ::: Paris");
  EXPECT_TRUE(read.contacts[0].notHeld.empty());
}

TEST(ReadCsv, RefusesAFileWithoutAHeaderRow) {
  EXPECT_FALSE(ReadCsv("Smith,Ann,555-1234\r\nDoe,Jo,555-9999\r\n").refusal.empty());
  EXPECT_FALSE(ReadCsv("phone,email\r\n555,a@b.c\r\n").refusal.empty()) << "no name column";
  EXPECT_FALSE(ReadCsv("").refusal.empty());
}

// An export read back and exported again is the same file, byte for byte.
TEST(Csv, ExportImportExportIsTheSameFile) {
  auto records = testing_support::GenerateContacts(60, 7);
  data::SetField(records[0].notes2, "with \"quotes\", commas; and \x82");  // é
  // Keywords that do not start in the first slot keep their slots.
  data::SetField(records[1].keyword1, "");
  // SKI stands in slot 2 alone and GOLF in slot 3 alone; an import that closed the gaps would move
  // both to keyword1 and the two texts would differ.
  data::SetField(records[1].keyword2, "SKI");
  data::SetField(records[1].keyword3, "");
  data::SetField(records[2].keyword1, "");
  data::SetField(records[2].keyword2, "");
  data::SetField(records[2].keyword3, "GOLF");
  std::string first = CsvHeader() + "\r\n";
  for (const auto& r : records) first += CsvRow(r);
  const ReadResult read = ReadCsv(first);
  ASSERT_TRUE(read.refusal.empty());
  ASSERT_EQ(read.contacts.size(), records.size());
  IsoCodes iso(ISO_CODES_JSON_DIR);
  std::vector<Warning> warnings;
  std::string second = CsvHeader() + "\r\n";
  // kPersonal is no more than a default: the category column must win over it, or a public record
  // would come back as personal.
  for (const auto& c : read.contacts)
    second += CsvRow(ToRecord(c, DefaultVisibility::kPersonal, iso, warnings));
  EXPECT_EQ(second, first);
  EXPECT_TRUE(warnings.empty()) << warnings.front().Line();
}

}  // namespace
}  // namespace convert
