// What an import keeps of the files that phones, mail clients and spreadsheets write: every
// value that a record can hold, in the field that holds it, and the same records again after
// an export and an import into an empty directory.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "data/contact_record.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::RunCli;

// One exporter's file: its name tells the format.
struct Fixture {
  // The second test writes every fixture into one directory, so each case needs a file name of its
  // own. A repeated name would overwrite the earlier file, and the later one would then be
  // imported twice.
  std::string name;
  // The raw file in the exporter's own encoding and line ends: outlook.csv has the single byte
  // \xFC where google.csv spells its accented letter in UTF-8, and thunderbird.csv ends its lines
  // with a bare \n.
  std::string bytes;
};

// The fields of a record that are not blank, by their names.
using Fields = std::map<std::string, std::string>;

// N is deduced from the argument, so one helper serves fields of every width. A blank field leaves
// no key, so an expected map also demands that each field it does not name be blank.
template <std::size_t N>
void Add(Fields& fields, const char* name, const data::Field<N>& field) {
  // Trimming lets the expected values be written without padding. What it hides is still checked
  // by the round trip, which compares whole records byte for byte.
  const std::string text = data::Trim(data::FieldText(field));
  if (!text.empty()) fields[name] = text;
}

Fields FieldsOf(const data::ContactRecord& r) {
  Fields f;
  Add(f, "category", r.category);
  Add(f, "lastName", r.lastName);
  Add(f, "firstName", r.firstName);
  Add(f, "organization", r.organization);
  Add(f, "phone", r.phone);
  Add(f, "extension", r.extension);
  Add(f, "fax", r.fax);
  Add(f, "email", r.email);
  Add(f, "address1", r.address1);
  Add(f, "address2", r.address2);
  Add(f, "city", r.city);
  Add(f, "state", r.state);
  Add(f, "zip", r.zip);
  Add(f, "country", r.country);
  Add(f, "keyword1", r.keyword1);
  Add(f, "keyword2", r.keyword2);
  Add(f, "keyword3", r.keyword3);
  Add(f, "notes1", r.notes1);
  Add(f, "notes2", r.notes2);
  return f;
}

// Reads a contact file as an array of records, with no header before the first. The bytes are
// copied straight over the structs, so ContactRecord must stay trivially copyable and exactly
// kContactRecordLength bytes long.
std::vector<data::ContactRecord> Records(const std::string& bytes) {
  std::vector<data::ContactRecord> records(bytes.size() / data::kContactRecordLength);
  // An empty file gives an empty vector, whose data() may be null, so there is no copy then.
  if (!records.empty()) std::memcpy(records.data(), bytes.data(), bytes.size());
  return records;
}

std::string Describe(const Fields& fields) {
  std::string text;
  for (const auto& [name, value] : fields) text += name + "=\"" + value + "\" ";
  return text;
}

// One input file and what its import must leave behind. Both tests use it: the first imports each
// file alone and checks the fields and messages, the second imports all files together and uses
// just the file and the number of records.
struct Case {
  // Says what the import should do, not what went wrong. It opens each failure message of the
  // first test, so that the case can be found in the table.
  std::string fault;
  Fixture input;
  // This need not be the order of the input. In outlook.csv the row of M\xFCller comes before that
  // of Lee, yet Lee's record is expected first.
  std::vector<Fields> records;  // in the order of the contact file
  // Texts that standard error must hold, and texts it must not.
  std::vector<std::string> warned{};
  // An empty list checks nothing, so a case that expects no warnings at all has to name a text
  // here that a warning would contain.
  std::vector<std::string> unwarned{};
};

// Built once and shared by both tests. A new case therefore also joins the common import of the
// second test, where no record may be skipped as already present: its records must differ from
// those of every other case, by their names if they have any.
const std::vector<Case>& Cases() {
  // Phone and fax numbers are expected to fit 14 characters. A longer one drops separators from
  // the left until it fits: "+49 171 2345678" has 15, so losing its first space is enough and
  // gives "+49171 2345678", while "+33 6 12 34 56 78" has 17 and loses three, giving "+3361234 56
  // 78". Contacts from other programs come out in category 3, or 4 for the card that is an
  // organization's. Brindlow's own CSV states its category, so there a record with just an
  // organization and an address stays 3.
  static const std::vector<Case> cases = {
      {"a phone's long numbers lose separators, not digits",
       {"phone.vcf",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berger;Anna\r\nTEL;CELL;PREF:+49 171 2345678\r\n"
        "TEL;FAX:+49 (0) 30 12345678\r\nEND:VCARD\r\n"},
       {{{"category", "3"},
         {"lastName", "Berger"},
         {"firstName", "Anna"},
         {"phone", "+49171 2345678"},
         {"fax", "+4903012345678"}}}},
      {"an extension that is no number stays the extension",
       {"desktop.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Carter;Cy;;;\r\nFN:Cy Carter\r\n"
        "TEL;TYPE=WORK,VOICE:555-0100 ext. x12\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Carter;Di;;;\r\nFN:Di Carter\r\n"
        "TEL;TYPE=WORK,VOICE:ext. A1\r\nEND:VCARD\r\n"},
       {{{"category", "3"},
         {"lastName", "Carter"},
         {"firstName", "Cy"},
         {"phone", "555-0100"},
         {"extension", "x12"}},
        {{"category", "3"}, {"lastName", "Carter"}, {"firstName", "Di"}, {"extension", "A1"}}}},
      {"a phone's card with a number and an address but no name is kept",
       {"nameless.vcf",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;CELL:+1 555 0100\r\n"
        "EMAIL;INTERNET:cab@example.com\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;;;;\r\nEMAIL;INTERNET:desk@example.com\r\n"
        "END:VCARD\r\n"},
       {{{"category", "3"}, {"phone", "+1 555 0100"}, {"email", "cab@example.com"}},
        {{"category", "3"}, {"email", "desk@example.com"}}},
       {},
       {"skipped"}},
      {"a card with FN alone takes its names from FN",
       {"server.vcf",
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Mo Rahim\r\nEMAIL:mo@example.com\r\nEND:VCARD\r\n"},
       {{{"category", "3"},
         {"lastName", "Rahim"},
         {"firstName", "Mo"},
         {"email", "mo@example.com"}}}},
      {"an organization's card is the organization's whatever its FN says",
       {"desktop-org.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Tokyo Gas Co.\r\n"
        "ORG:Tokyo Gas Co.\\, Ltd.\r\nTEL;TYPE=WORK,VOICE:+81 3 1234 5678\r\n"
        "END:VCARD\r\n"},
       {{{"category", "4"}, {"organization", "Tokyo Gas Co., Ltd."}, {"phone", "+813 1234 5678"}}},
       {"not held: full name \"Tokyo Gas Co.\""}},
      {"a desktop client's CSV: the home columns fill a record without work ones",
       {"outlook.csv",
        "First Name,Last Name,Company,Business Street,Business City,Business Postal Code,"
        "Business Country/Region,Business Phone,Home Street,Home City,Home Postal Code,"
        "Home Country/Region,Home Phone,Mobile Phone\r\n"
        "J\xFCrgen,M\xFCller,,,,,,,Hauptstr. 1,K\xF6ln,50667,Germany,0221 123456,0171 2345678\r\n"
        "Ann,Lee,Acme,1 Main St,Springfield,12345,United States,555-0100,2 Elm St,Shelbyville,"
        "54321,United States,555-0199,\r\n"},
       {{{"category", "3"},
         {"lastName", "Lee"},
         {"firstName", "Ann"},
         {"organization", "Acme"},
         {"phone", "555-0100"},
         {"address1", "1 Main St"},
         {"city", "Springfield"},
         {"zip", "12345"},
         {"country", "US"}},
        {{"category", "3"},
         {"lastName", "M\x81ller"},
         {"firstName", "J\x81rgen"},
         {"phone", "0221 123456"},
         {"address1", "Hauptstr. 1"},
         {"city", "K\x94ln"},
         {"zip", "50667"},
         {"country", "DE"}}},
       {"not held: Mobile Phone \"0171 2345678\"\n", "not held: Home Street \"2 Elm St\"\n",
        "not held: Home City \"Shelbyville\"\n", "not held: Home Postal Code \"54321\"\n",
        "not held: Home Country/Region \"United States\"\n",
        "not held: Home Phone \"555-0199\"\n"}},
      {"another desktop client's CSV: a mobile number is the phone where there is no other",
       {"thunderbird.csv",
        "First Name,Last Name,Display Name,Primary Email,Work Phone,Home Phone,Mobile Number,"
        "Home Address,Home City,Home ZipCode,Home Country\n"
        "Pia,Nowak,Pia Nowak,pia@example.pl,,,601 234 567,ul. Dluga 5,Sopot,80-827,Poland\n"},
       {{{"category", "3"},
         {"lastName", "Nowak"},
         {"firstName", "Pia"},
         {"email", "pia@example.pl"},
         {"phone", "601 234 567"},
         {"address1", "ul. Dluga 5"},
         {"city", "Sopot"},
         {"zip", "80-827"},
         {"country", "PL"}}},
       {},
       {"not held"}},
      {"a card's home address and phone before another kind, after a work one",
       {"home.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Ngozi;;;\r\nFN:Ngozi Okafor\r\n"
        "TEL;TYPE=CELL:+234 803 123 4567\r\nTEL;TYPE=HOME:+234 1 234 5678\r\n"
        "ADR;TYPE=OTHER:;;PO Box 9;Lagos;;;Nigeria\r\n"
        "ADR;TYPE=HOME:;;12 Marina Rd;Lagos;;100001;Nigeria\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Obi;;;\r\nFN:Obi Okafor\r\n"
        "TEL;TYPE=HOME:555-0101\r\nTEL;TYPE=WORK:555-0102\r\n"
        "ADR;TYPE=HOME:;;1 Home St;Lagos;;;\r\nADR;TYPE=WORK:;;2 Work St;Lagos;;;\r\n"
        "END:VCARD\r\n"},
       {{{"category", "3"},
         {"lastName", "Okafor"},
         {"firstName", "Ngozi"},
         {"phone", "+2341 234 5678"},
         {"address1", "12 Marina Rd"},
         {"city", "Lagos"},
         {"zip", "100001"},
         {"country", "NG"}},
        {{"category", "3"},
         {"lastName", "Okafor"},
         {"firstName", "Obi"},
         {"phone", "555-0102"},
         {"address1", "2 Work St"},
         {"city", "Lagos"}}},
       {"(Ngozi Okafor): not held: ADR \"PO Box 9, Lagos, Nigeria\"\n",
        "(Ngozi Okafor): not held: TEL \"+234 803 123 4567\"\n",
        "(Obi Okafor): not held: ADR \"1 Home St, Lagos\"\n",
        "(Obi Okafor): not held: TEL \"555-0101\"\n"}},
      {"the web mail's CSV: a cell of several values gives the field its first",
       {"google.csv",
        "Name,Given Name,Family Name,Group Membership,E-mail 1 - Type,E-mail 1 - Value,"
        "Phone 1 - Type,Phone 1 - Value\r\n"
        "L\xC3\xA9"
        "a Martin,L\xC3\xA9"
        "a,Martin,* myContacts ::: Friends,* Home ::: Work,"
        "lea@example.fr ::: lea.martin@very-long-company-name.example.com,Mobile ::: Work,"
        "+33 6 12 34 56 78 ::: +33 1 23 45 67 89 ::: 0800 123 456\r\n"},
       {{{"category", "3"},
         {"lastName", "Martin"},
         {"firstName",
          "L\x82"
          "a"},
         {"email", "lea@example.fr"},
         {"phone", "+3361234 56 78"},
         {"keyword1", "Friends"}}},
       {"not held: Phone 1 - Value \"+33 1 23 45 67 89\"\n",
        "not held: Phone 1 - Value \"0800 123 456\"\n",
        "not held: E-mail 1 - Value \"lea.martin@very-long-company-name.example.com\"\n"}},
      {"a spreadsheet's address column with two addresses",
       {"sheet2.csv", "Last Name,Email\r\nSato,a@example.jp; b@example.jp\r\n"},
       {{{"category", "3"}, {"lastName", "Sato"}, {"email", "a@example.jp"}}},
       {"not held: Email \"b@example.jp\"\n"}},
      {"a desktop client's card in Chinese with its phonetic names",
       {"chinese.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xE7\x8E\x8B;\xE5\xB0\x8F\xE6\x98\x8E;;;\r\n"
        "FN:\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\r\nX-PHONETIC-FIRST-NAME:xiaoming\r\n"
        "X-PHONETIC-LAST-NAME:wang\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xE7\x8E\x8B;\xE5\xB0\x8F\xE6\x98\x8E;;;\r\n"
        "FN:\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E\r\nEND:VCARD\r\n"},
       {{{"category", "3"}, {"lastName", "Wang"}, {"firstName", "Xiaoming"}},
        {{"category", "3"}, {"lastName", "W\xA0ng"}, {"firstName", "Xiao M\xA1ng"}}},
       {"last name: the phonetic name \"Wang\"", "first name: the phonetic name \"Xiaoming\"",
        "first name: characters replaced: \"Xiao M\xC3\xADng\""},
       {"not held"}},
      {"the web mail's CSV with phonetic columns",
       {"google-new.csv",
        "First Name,Last Name,Phonetic First Name,Phonetic Last Name,E-mail 1 - Value\r\n"
        "\xE3\x81\x97\xE3\x82\x93\xE3\x81\x98,\xE5\xB1\xB1\xE7\x94\xB0,Shinji,Yamada,"
        "shinji@example.jp\r\n"},
       {{{"category", "3"},
         {"lastName", "Yamada"},
         {"firstName", "Shinji"},
         {"email", "shinji@example.jp"}}},
       {},
       {"not held"}},
      {"Brindlow's own records without names",
       {"brindlow.csv",
        "category,lastName,firstName,organization,phone,extension,fax,email,address1,address2,"
        "city,state,zip,country,keyword1,keyword2,keyword3,notes1,notes2\r\n"
        "3,,,Acme,,,,desk@acme.example,,,,,,,,,,,\r\n"
        "4,,,,555-0142,x7,,,,,,,,,,,,a note,\r\n"
        "1,,,,,,,,,,,,,,,,,,only a second note line\r\n"
        "3,Ng,Bo,,555-0150,ex 1,,,,,,,,,,,,,\r\n"},
       {{{"category", "3"}, {"organization", "Acme"}, {"email", "desk@acme.example"}},
        {{"category", "4"}, {"phone", "555-0142"}, {"extension", "x7"}, {"notes1", "a note"}},
        {{"category", "1"}, {"notes2", "only a second note line"}},
        {{"category", "3"},
         {"lastName", "Ng"},
         {"firstName", "Bo"},
         {"phone", "555-0150"},
         {"extension", "ex 1"}}},
       {},
       {"brindlow-convert"}},
      {"a spreadsheet row with only an e-mail address is kept",
       {"sheet.csv", "First Name,Last Name,E-mail Address\r\n,,solo@example.net\r\n"},
       {{{"category", "3"}, {"email", "solo@example.net"}}},
       {},
       {"skipped"}},
  };
  return cases;
}

TEST(KeptValues, EachExportersFileGivesTheRecordsItHolds) {
  for (const Case& c : Cases()) {
    // A new directory for each case, so that no record of an earlier case is there to be taken for
    // a duplicate or to change the count.
    testing_support::TempDir dir;
    dir.MakeDirectory("DATA");
    dir.Write(c.input.name, c.input.bytes);
    const auto r = RunCli({"import", dir.HostPath("DATA"), dir.HostPath(c.input.name)});
    // A value that finds no field is a warning and not a failure, so the status is 0 for the cases
    // that expect warnings too. ASSERT ends the whole test, and the cases after a failed one do
    // not run.
    ASSERT_EQ(r.status, 0) << c.fault << ": " << r.err;
    // The texts are searched for anywhere in standard error. One that ends in \n also pins the end
    // of the message, so nothing may follow the quoted value.
    for (const std::string& text : c.warned)
      EXPECT_NE(r.err.find(text), std::string::npos) << c.fault << ": " << text << "\n" << r.err;
    for (const std::string& text : c.unwarned)
      EXPECT_EQ(r.err.find(text), std::string::npos) << c.fault << ": " << text << "\n" << r.err;
    const auto records = Records(dir.Read("DATA/CONTACTS.DAT"));
    // Must stop the test on a mismatch, because the loop below indexes c.records by the position
    // in the file.
    ASSERT_EQ(records.size(), c.records.size()) << c.fault << ": " << r.out;
    // Comparing by position checks the order as well. Comparing whole maps catches a missing
    // field, a wrong value and a field that should have stayed blank.
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(FieldsOf(records[i]), c.records[i])
          << c.fault << ", record " << i + 1 << ": " << Describe(FieldsOf(records[i]));
  }
}

// The records that the fixtures gave, exported in each format and imported into an empty
// directory, come back byte for byte.
TEST(KeptValues, TheRecordsMakeTheRoundTripWhole) {
  testing_support::TempDir dir;
  dir.MakeDirectory("SOURCE");
  std::vector<std::string> args = {"import", dir.HostPath("SOURCE")};
  for (const Case& c : Cases()) {
    dir.Write(c.input.name, c.input.bytes);
    args.push_back(dir.HostPath(c.input.name));
  }
  // One run takes all the files, in the order of the table, into a single contact file.
  const auto first = RunCli(args);
  ASSERT_EQ(first.status, 0) << first.err;
  std::size_t count = 0;
  for (const Case& c : Cases()) count += c.records.size();
  // Takes the output up to its first comma; with the cases as they stand that is "22 added". If
  // two cases held the same contact, the count would fall short and the test would stop here,
  // before any export.
  ASSERT_EQ(first.out.substr(0, first.out.find(',')), std::to_string(count) + " added");
  // The reference for all three formats, read before anything is imported into SOURCE again.
  const std::string contacts = dir.Read("SOURCE/CONTACTS.DAT");
  // A std::string and not a const char*, since "export." + format would not compile with two C
  // strings. The name also keeps the files and target directories of the formats apart.
  for (const std::string format : {"vcard4", "vcard3", "csv"}) {
    const std::string out = dir.HostPath("export." + format);
    const auto exported = RunCli({"export", "--format", format, "-o", out, dir.HostPath("SOURCE")});
    ASSERT_EQ(exported.status, 0) << format << ": " << exported.err;
    dir.MakeDirectory("TARGET-" + format);
    const auto imported = RunCli({"import", dir.HostPath("TARGET-" + format), out});
    ASSERT_EQ(imported.status, 0) << format << ": " << imported.err;
    // Whatever a record cannot hold was already reported at the first import. The export contains
    // just what the records hold, so reading it back must give no message at all.
    EXPECT_EQ(imported.err, "") << format;
    EXPECT_EQ(imported.out.substr(0, imported.out.find(',')), std::to_string(count) + " added")
        << format;
    const std::string got = dir.Read("TARGET-" + format + "/CONTACTS.DAT");
    // A wrong size does not end the test, so that the loop below can still show which records
    // differ. Its bound is the shorter of the two lists for that reason.
    EXPECT_EQ(got.size(), contacts.size()) << format << ": " << imported.out;
    const auto want = Records(contacts);
    const auto have = Records(got);
    // Compares the raw bytes, padding included, but describes the trimmed fields. If two records
    // differ in padding alone, the message shows the same text twice.
    for (std::size_t i = 0; i < std::min(want.size(), have.size()); ++i)
      EXPECT_EQ(std::memcmp(&want[i], &have[i], sizeof want[i]), 0)
          << format << ", record " << i + 1 << ": " << Describe(FieldsOf(have[i])) << "\nnot\n"
          << Describe(FieldsOf(want[i]));
    // Into the directory they came from, none is new: those with names by their names, those
    // without by all they hold.
    const auto again = RunCli({"import", dir.HostPath("SOURCE"), out});
    ASSERT_EQ(again.status, 0) << format << ": " << again.err;
    // Here the whole line is compared, keywords too: a keyword such as Friends came in with the
    // first import and must not count as new.
    EXPECT_EQ(again.out, "0 added, " + std::to_string(count) + " skipped, 0 new keywords\n")
        << format;
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole contact files. The
    // file must be unchanged after each round, since the next format is exported from the same
    // directory.
    EXPECT_TRUE(dir.Read("SOURCE/CONTACTS.DAT") == contacts) << format;
  }
}

}  // namespace
}  // namespace convert
