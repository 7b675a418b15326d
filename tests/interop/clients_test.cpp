// The real clients read what brindlow-convert writes, and it reads what they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "convert/text.h"
#include "interop_support.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace interop {
namespace {

using data::FieldText;
using data::Trim;

// Collects one tab-separated column of the output, counted from 0, as a set, so neither line order
// nor repeats matter to a comparison. Each tab passed moves from one character past it: for
// "a\tb\tc" and column 1, from goes from 0 to 2, the next tab is at 3, and "b" is kept.
std::set<std::string> Column(const std::string& parsable, std::size_t column) {
  std::set<std::string> values;
  std::size_t start = 0;
  while (start < parsable.size()) {
    std::size_t end = parsable.find('\n', start);
    if (end == std::string::npos) end = parsable.size();
    const std::string line = parsable.substr(start, end - start);
    start = end + 1;
    std::size_t from = 0;
    for (std::size_t k = 0; k < column && from != std::string::npos; ++k) {
      from = line.find('\t', from);
      if (from != std::string::npos) ++from;
    }
    // A line without a tab is no table row; since RunCommand merges standard error into the
    // output, it can be a message. A row with too few columns is skipped too.
    if (from == std::string::npos || line.find('\t') == std::string::npos) continue;
    // For the last column find returns npos, and the very large length that results makes substr
    // take the rest of the line.
    values.insert(line.substr(from, line.find('\t', from) - from));
  }
  return values;
}

// Takes only lines that end in a newline: "a\nb" yields just "a", and empty text yields nothing.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string Utf8(const std::string& pc) {
  return convert::ToUtf8(pc);
}

// Gives each test its own directory with 40 generated contacts in DATA/CONTACTS.DAT and an empty
// home for the clients. Export tests take their expected values from records, which must match
// that file: a test that adds to records has to write the file again.
class ClientsTest : public ::testing::Test {
 protected:
  ClientsTest() {
    records = JourneyContacts(40);
    dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
    data = dir.HostPath("DATA");
    home = dir.Path() / "home";
    std::filesystem::create_directories(home);
  }
  // Khard() names the file this writes, so this must run first. The name brindlow is the one that
  // khard new -a selects, and display = first_name puts the first name ahead of the last, as
  // ShownName does.
  void WriteKhardConfig(const std::filesystem::path& book) {
    WriteFile(home / "khard.conf",
              "[addressbooks]\n[[brindlow]]\npath = " + book.string() +
                  "\n[general]\ndefault_action = list\n[contact table]\ndisplay = first_name\n");
  }
  // The config path is quoted but args goes in as it is, so that it can hold several words; a path
  // inside it has to be quoted by the caller.
  std::string Khard(const std::string& args) {
    return "khard -c " + Quote((home / "khard.conf").string()) + " " + args;
  }

  testing_support::TempDir dir;
  std::vector<data::ContactRecord> records;
  std::string data;
  std::filesystem::path home;
};

TEST_F(ClientsTest, KhardListsEveryContactOfAVdirExport) {
  ASSERT_FALSE(Which("khard").empty()) << Missing("khard", "khard");
  dir.MakeDirectory("VDIR");
  const Ran exported = RunCommand(Convert({"export", "--vdir", dir.HostPath("VDIR"), data}), home);
  ASSERT_EQ(exported.status, 0) << exported.out;
  WriteKhardConfig(dir.Path() / "VDIR");

  std::set<std::string> names, emails, phones;
  for (const auto& r : records) {
    names.insert(Utf8(ShownName(r)));
    emails.insert(Utf8(data::Trim(data::FieldText(r.email))));
    std::string phone = data::Trim(data::FieldText(r.phone));
    // An extension is expected after the number, parted by " x": 555-0100 with extension 42
    // becomes "555-0100 x42".
    if (!data::Trim(data::FieldText(r.extension)).empty())
      phone += " x" + data::Trim(data::FieldText(r.extension));
    phones.insert(phone);
  }
  const Ran list = RunCommand(Khard("list --parsable"), home);
  ASSERT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(Column(list.out, 1), names) << list.out;
  const Ran email = RunCommand(Khard("email --parsable"), home);
  ASSERT_EQ(email.status, 0) << email.out;
  EXPECT_EQ(Column(email.out, 0), emails) << email.out;
  EXPECT_EQ(Column(email.out, 1), names) << email.out;
  const Ran phone = RunCommand(Khard("phone --parsable"), home);
  ASSERT_EQ(phone.status, 0) << phone.out;
  EXPECT_EQ(Column(phone.out, 0), phones) << phone.out;
  // An organization is listed by its organization, as an organization.
  const Ran kinds = RunCommand(Khard("list --parsable -F name,organisations,kind"), home);
  ASSERT_EQ(kinds.status, 0) << kinds.out;
  int organizations = 0;
  for (const auto& r : records) {
    if (!data::IsOrganization(data::CategoryOf(r))) continue;
    ++organizations;
    const std::string org = Utf8(data::Trim(data::FieldText(r.organization)));
    EXPECT_NE(kinds.out.find(org + "\t[['" + org + "']]\torganisation\n"), std::string::npos)
        << org << "\n"
        << kinds.out;
  }
  // Without an organization among the records the loop above would check nothing and still pass.
  EXPECT_GT(organizations, 0);
}

TEST_F(ClientsTest, AbookReadsTheVcard3Export) {
  ASSERT_FALSE(Which("abook").empty()) << Missing("abook", "abook");
  const std::string vcf = dir.HostPath("contacts.vcf");
  const Ran exported = RunCommand(Convert({"export", "--format", "vcard3", "-o", vcf, data}), home);
  ASSERT_EQ(exported.status, 0) << exported.out;
  const std::string book = dir.HostPath("addressbook");
  const Ran converted = RunCommand("abook --convert --informat vcard --infile " + Quote(vcf) +
                                       " --outformat abook --outfile " + Quote(book),
                                   home);
  ASSERT_EQ(converted.status, 0) << converted.out;
  const std::string text = ReadFile(book);
  for (const auto& r : records) {
    EXPECT_NE(text.find("name=" + Utf8(ShownName(r)) + "\n"), std::string::npos) << ShownName(r);
    EXPECT_NE(text.find("email=" + data::Trim(data::FieldText(r.email)) + "\n"), std::string::npos);
    // No newline is asked for after the number, unlike the two checks above, so text that follows
    // it, such as an extension, is accepted.
    EXPECT_NE(text.find("workphone=" + data::Trim(data::FieldText(r.phone))), std::string::npos);
  }
}

TEST_F(ClientsTest, CardsWrittenByKhardImportWithTheirFields) {
  ASSERT_FALSE(Which("khard").empty()) << Missing("khard", "khard");
  dir.MakeDirectory("KHARD");
  WriteKhardConfig(dir.Path() / "KHARD");
  // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
  // the e of the street name would become part of it.
  WriteFile(home / "new.yaml",
            "First name : J\xC3\xBCrgen\nLast name : Wei\xC3\x9F\nOrganisation : Acme\n"
            "Phone :\n    work : +49 30 1234\n    fax : +49 30 9999\n"
            "Email :\n    work : jw@acme.example\n"
            "Address :\n    work :\n        Street : Hauptstra\xC3\x9F"
            "e 1\n"
            "        Code : 10115\n        City : Berlin\n        Region : Berlin\n"
            "        Country : Germany\n"
            "Categories :\n    - Friends\n    - Work\nNote : met at the fair\n");
  for (const std::string version : {"3.0", "4.0"}) {
    const Ran made = RunCommand(Khard("new -a brindlow --vcard-version " + version + " -i " +
                                      Quote((home / "new.yaml").string())),
                                home);
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string target = "FROMKHARD" + version;
    dir.MakeDirectory(target);
    const Ran imported = RunCommand(
        Convert({"import", "--public", dir.HostPath(target), dir.HostPath("KHARD")}), home);
    ASSERT_EQ(imported.status, 0) << imported.out;
    const std::string bytes = dir.Read(target + "/CONTACTS.DAT");
    // One record takes 418 bytes: any other size means that not exactly one card came in, and the
    // copy below needs a whole record.
    ASSERT_EQ(bytes.size(), 418u) << version;
    data::ContactRecord r;
    std::memcpy(&r, bytes.data(), sizeof r);
    EXPECT_EQ(r.category[0], '1') << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.lastName)), "Wei\xE1") << version;  // ß
    // The UTF-8 bytes C3 BC that khard was given have to come back as the single code page 850
    // byte 81.
    EXPECT_EQ(data::Trim(data::FieldText(r.firstName)), "J\x81rgen") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.organization)), "Acme") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.phone)), "+49 30 1234") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.fax)), "+49 30 9999") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.email)), "jw@acme.example") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.address1)),
              "Hauptstra\xE1"
              "e 1")
        << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.city)), "Berlin") << version;
    // The card says Berlin and Germany; the record keeps the codes BE and DE.
    EXPECT_EQ(data::Trim(data::FieldText(r.state)), "BE") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.zip)), "10115") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.country)), "DE") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.keyword1)), "Friends") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.keyword2)), "Work") << version;
    EXPECT_EQ(data::Trim(data::FieldText(r.notes1)), "met at the fair") << version;
    // The import reads the whole directory, so the 3.0 card has to go before the next round for
    // the 4.0 card to be the only one there.
    std::filesystem::remove_all(dir.Path() / "KHARD");
    dir.MakeDirectory("KHARD");
  }
}

TEST_F(ClientsTest, CardsWrittenByAbookImportWithTheirFields) {
  ASSERT_FALSE(Which("abook").empty()) << Missing("abook", "abook");
  // Entry 0 gives two e-mail addresses and four numbers, more numbers than a record holds, to show
  // which are chosen; entry 1 has a one-word name.
  WriteFile(dir.Path() / "addressbook",
            "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n\n[0]\n"
            "name=Ann Smith\nemail=ann@example.com,ann@home.example\naddress=1 Main St\n"
            "address2=Flat 2\ncity=Springfield\nstate=IL\nzip=62701\ncountry=United States\n"
            "phone=555-0100\nworkphone=555-0199\nfax=555-0111\nmobile=555-0122\n"
            "notes=from abook\n\n[1]\nname=Bob\nemail=bob@example.com\n");
  const std::string vcf = dir.HostPath("abook.vcf");
  const Ran converted =
      RunCommand("abook --convert --informat abook --infile " + Quote(dir.HostPath("addressbook")) +
                     " --outformat vcard --outfile " + Quote(vcf),
                 home);
  ASSERT_EQ(converted.status, 0) << converted.out;
  dir.MakeDirectory("FROMABOOK");
  const Ran imported = RunCommand(Convert({"import", dir.HostPath("FROMABOOK"), vcf}), home);
  ASSERT_EQ(imported.status, 0) << imported.out;
  EXPECT_NE(imported.out.find("2 added"), std::string::npos) << imported.out;
  const std::string bytes = dir.Read("FROMABOOK/CONTACTS.DAT");
  ASSERT_EQ(bytes.size(), 2u * 418);
  data::ContactRecord bob, ann;
  std::memcpy(&bob, bytes.data(), sizeof bob);
  std::memcpy(&ann, bytes.data() + 418, sizeof ann);
  // The order of the two records in the file isn't assumed: if the first one's last name isn't
  // Bob, the two change places.
  if (data::Trim(data::FieldText(bob.lastName)) != "Bob") std::swap(bob, ann);
  EXPECT_EQ(ann.category[0], '3') << "no CLASS: personal";
  EXPECT_EQ(data::Trim(data::FieldText(ann.lastName)), "Smith");
  EXPECT_EQ(data::Trim(data::FieldText(ann.firstName)), "Ann");
  EXPECT_EQ(data::Trim(data::FieldText(ann.email)), "ann@example.com");
  // No TEL is preferred, so the work one is the phone, though abook writes the home one
  // first.
  EXPECT_EQ(data::Trim(data::FieldText(ann.phone)), "555-0199");
  EXPECT_EQ(data::Trim(data::FieldText(ann.fax)), "555-0111");
  EXPECT_EQ(data::Trim(data::FieldText(ann.address1)), "1 Main St");
  EXPECT_EQ(data::Trim(data::FieldText(ann.address2)), "Flat 2");
  EXPECT_EQ(data::Trim(data::FieldText(ann.city)), "Springfield");
  EXPECT_EQ(data::Trim(data::FieldText(ann.state)), "IL");
  EXPECT_EQ(data::Trim(data::FieldText(ann.zip)), "62701");
  EXPECT_EQ(data::Trim(data::FieldText(ann.country)), "US");
  EXPECT_EQ(data::Trim(data::FieldText(ann.notes1)), "from abook");
  // The phones that the record cannot hold are named a line each.
  for (const char* lost : {"not held: TEL \"555-0100\"\n", "not held: TEL \"555-0122\"\n"})
    EXPECT_NE(imported.out.find(lost), std::string::npos) << imported.out;
  // A name of one word goes to the last name, which the swap above relies on too.
  EXPECT_EQ(data::Trim(data::FieldText(bob.lastName)), "Bob");
  EXPECT_EQ(data::Trim(data::FieldText(bob.email)), "bob@example.com");
}

// mutt reads the alias file as its own configuration: every alias expands to its contact's
// name and address as they stand, whatever characters the name holds.
TEST_F(ClientsTest, MuttExpandsEveryAliasToItsContact) {
  ASSERT_FALSE(Which("mutt").empty()) << Missing("mutt", "mutt");
  // The name holds characters with a meaning in mutt's configuration: a quote, backquotes, a
  // dollar sign and a hash. Backquotes run a command there, so a name left unescaped would create
  // the file pwned.
  auto odd = testing_support::Person('3', "O'Brien`touch pwned`", "Pat $HOME #1");
  data::SetField(odd.email, "pat@example.com");
  auto comma = testing_support::Organization('2', "Acme, Inc.");
  data::SetField(comma.email, "info@acme.example");
  records.push_back(odd);
  records.push_back(comma);
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  const std::string aliases = dir.HostPath("aliases");
  const Ran exported =
      RunCommand(Convert({"export", "--format", "mutt-aliases", "-o", aliases, data}), home);
  ASSERT_EQ(exported.status, 0) << exported.out;
  WriteFile(home / "muttrc", "source " + Quote(aliases) + "\n");
  std::map<std::string, std::string> expanded;  // address, what mutt made of its alias
  for (const std::string& line : Lines(ReadFile(aliases))) {
    // A line starts with "alias ", six characters, and the nick ends at the next space: in "alias
    // ann Ann" that space is at 9, which gives "ann".
    const std::string nick = line.substr(6, line.find(' ', 6) - 6);
    // mutt runs in home because muttrc is a relative path and because a command run from a name
    // would leave pwned there, where the last check looks.
    const Ran ran =
        RunCommand("cd " + Quote(home.string()) + " && mutt -n -F muttrc -A " + Quote(nick), home);
    ASSERT_EQ(ran.status, 0) << nick << ": " << ran.out;
    // The address is in the last pair of angle brackets. For "Ann <a@b>" open is 4 and the closing
    // bracket is at 8, so 3 characters are taken.
    const std::size_t open = ran.out.rfind('<');
    ASSERT_NE(open, std::string::npos) << nick << ": " << ran.out;
    expanded[ran.out.substr(open + 1, ran.out.find('>', open) - open - 1)] = ran.out;
  }
  // The map is keyed by address and each record has its own, so two aliases that expand to one
  // address make the count fall short, as a lost alias does.
  ASSERT_EQ(expanded.size(), records.size());
  for (const auto& r : records) {
    const std::string email = data::Trim(data::FieldText(r.email));
    const std::string name = Utf8(ShownName(r));
    const std::string shown = name.find(',') == std::string::npos ? name : "\"" + name + "\"";
    EXPECT_EQ(expanded[email], shown + " <" + email + ">\n") << email;
  }
  EXPECT_FALSE(std::filesystem::exists(home / "pwned"));
}

}  // namespace
}  // namespace interop
