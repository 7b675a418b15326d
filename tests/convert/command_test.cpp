/*
 * Runs the converter's command line inside the test process against a small address book on the
 * real file system, then judges it by exit status, captured text and the files left behind. The
 * fixture writes four contacts before each test body, so a test can change them without affecting
 * another. The expected statuses form one scheme: 0 for work done, 1 for a well-formed command
 * that failed or found nothing, 2 for a command line that makes no sense. Several tests also check
 * that a refused command leaves the disk as it was.
 */
#include "convert/command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cli.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::Organization;
using testing_support::Person;
using testing_support::RunCli;

// The member called data does not hide the namespace data: a name in front of :: is looked up only
// among namespaces, types and templates, so data::SetField still resolves here.
class CommandTest : public ::testing::Test {
 protected:
  CommandTest() {
    auto ann = Person('1', "Smith", "Ann", "555-1234");
    data::SetField(ann.email, "ann@example.com");
    data::SetField(ann.keyword1, "~home");
    data::SetField(ann.keyword2, "FRIENDS");
    auto bob = Person('3', "Smith", "Bob");
    data::SetField(bob.email, "bob@example.com");
    auto acme = Organization('2', "Acme Smithing");
    data::SetField(acme.email, "info@acme.example");
    data::SetField(acme.city, "Springfield");
    auto ann2 = Person('3', "Smith", "Ann");
    data::SetField(ann2.email, "ann2@example.com");
    // The order matters. Query and alias tests expect their lines in this file order, and the vdir
    // test drops Bob with pop_back because he is last.
    records = {acme, ann, ann2, bob};
    dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
    data = dir.HostPath("DATA");
  }
  std::vector<std::string> VcfFiles(const std::string& relative) const {
    std::vector<std::string> names;
    // Looks at one directory level and matches the extension by exact case, so a .VCF file would
    // not be listed.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / relative))
      if (e.path().extension() == ".vcf") names.push_back(e.path().filename().string());
    // A directory iterator gives names in no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }
  testing_support::TempDir dir;
  std::vector<data::ContactRecord> records;
  std::string data;
};

TEST_F(CommandTest, UsageErrorsExitWithTwo) {
  // The data directory named in these cases exists, so a status of 2 can come only from the
  // arguments: a missing or unknown command, a missing operand, an unknown option or format, or
  // two choices that exclude each other.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"export"},
      {"export", "--format", "pdf", data},
      {"export", "--bogus", data},
      {"export", "-o", "x", "--vdir", "y", data},
      {"export", "--format", "csv", "--vdir", "y", data},
      {"import", data},
      {"import", "--public", "--personal", data, "x"},
      {"query", data},
  };
  for (const auto& args : cases) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]) << " " << args.size();
    EXPECT_NE(r.err.find("--help"), std::string::npos);
  }
}

TEST_F(CommandTest, HelpAndVersion) {
  auto r = RunCli({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("brindlow-convert export"), std::string::npos);
  r = RunCli({"--version"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test; the version
  // itself stays free to change.
  EXPECT_EQ(r.out.rfind("brindlow-convert ", 0), 0u);
}

TEST_F(CommandTest, AMissingDataDirectoryIsNothingDone) {
  const auto r = RunCli({"export", dir.HostPath("NOWHERE")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Path not found"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.Exists("NOWHERE"));
}

TEST_F(CommandTest, ADirectoryWithoutAContactFileIsNoAddressBook) {
  dir.MakeDirectory("EMPTY");
  dir.MakeDirectory("VDIR");
  // Fills the vdir with four cards first. Without them the second export would have nothing to
  // remove and the count below would prove nothing.
  ASSERT_EQ(RunCli({"export", "--vdir", dir.HostPath("VDIR"), data}).status, 0);
  const auto r = RunCli({"export", "--vdir", dir.HostPath("VDIR"), dir.HostPath("EMPTY")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("CONTACTS.DAT"), std::string::npos) << r.err;
  EXPECT_EQ(VcfFiles("VDIR").size(), records.size()) << "no card removed";
  EXPECT_FALSE(dir.Exists("EMPTY/CONTACTS.DAT"));
  EXPECT_EQ(RunCli({"query", dir.HostPath("EMPTY"), "x"}).status, 1);
}

TEST_F(CommandTest, QueryAnswersAsMuttExpects) {
  auto r = RunCli({"query", data, "smith"});
  EXPECT_EQ(r.status, 0);
  // Mutt takes the first line as a message and the rest as address, name and extra text separated
  // by tabs. The search word is echoed in upper case, and "smith" also matches inside "Smithing",
  // which makes four.
  EXPECT_EQ(r.out,
            "Brindlow: 4 matching \"SMITH\"\n"
            "info@acme.example\tAcme Smithing\tAcme Smithing\n"
            "ann@example.com\tAnn Smith\t\n"
            "ann2@example.com\tAnn Smith\t\n"
            "bob@example.com\tBob Smith\t\n");
  // Matches the city Springfield, so the search reaches beyond names and ignores case.
  r = RunCli({"query", data, "springF"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("info@acme.example"), std::string::npos);
  r = RunCli({"query", data, "nobody"});
  EXPECT_EQ(r.status, 1);
  // The message line has no tab, so finding none means no result row was printed.
  EXPECT_EQ(r.out.find('\t'), std::string::npos);
}

TEST_F(CommandTest, MuttAliasesHaveUniqueNicknames) {
  const auto r = RunCli({"export", "--format", "mutt-aliases", data});
  EXPECT_EQ(r.status, 0);
  // Two contacts are named Ann Smith; the second in file order gets the suffix -2, since a
  // repeated nickname would make one alias replace the other.
  EXPECT_EQ(r.out,
            "alias acme-smithing Acme Smithing <info@acme.example>\n"
            "alias ann-smith Ann Smith <ann@example.com>\n"
            "alias ann-smith-2 Ann Smith <ann2@example.com>\n"
            "alias bob-smith Bob Smith <bob@example.com>\n");
}

TEST_F(CommandTest, PublicOnlyLeavesOutPersonalContactsAndKeywords) {
  const auto r = RunCli({"export", "--public-only", "--format", "csv", data});
  ASSERT_EQ(r.status, 0);
  // Skips the header line, so only the rows are compared. Both contacts of category 3 are gone,
  // and Ann keeps FRIENDS but loses ~home.
  EXPECT_EQ(r.out.substr(r.out.find("\r\n") + 2),
            "2,,,Acme Smithing,,,,info@acme.example,,,Springfield,,,,,,,,\r\n"
            "1,Smith,Ann,,555-1234,,,ann@example.com,,,,,,,,FRIENDS,,,\r\n");
  const auto k = RunCli({"export", "--keyword", "friends", "--format", "csv", data});
  // Two line ends are the header and one contact: Ann alone carries the keyword, found although it
  // is typed in lower case.
  EXPECT_EQ(std::count(k.out.begin(), k.out.end(), '\n'), 2) << k.out;
}

TEST_F(CommandTest, VdirHoldsOneCardPerContactAndPassesDeletionsOn) {
  dir.MakeDirectory("VDIR");
  dir.Write("VDIR/someone-elses.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:X\r\nEND:VCARD\r\n");
  ASSERT_EQ(RunCli({"export", "--vdir", dir.HostPath("VDIR"), data}).status, 0);
  auto files = VcfFiles("VDIR");
  // Four cards plus the foreign one written above.
  ASSERT_EQ(files.size(), 5u);
  // Ann's card, whichever place its UID gives it among the names.
  std::string ann;
  for (const std::string& name : files)
    if (dir.Read("VDIR/" + name).find("EMAIL:ann@example.com") != std::string::npos) ann = name;
  ASSERT_FALSE(ann.empty());
  const std::string annFile = dir.HostPath("VDIR/" + ann);
  const auto annTime = std::filesystem::last_write_time(annFile);
  const std::string card = dir.Read("VDIR/" + ann);
  // The first 36 characters of the file name, the length of a UUID in text form, must equal the
  // UID inside the card.
  EXPECT_NE(card.find("UID:urn:uuid:" + ann.substr(0, 36) + "\r\n"), std::string::npos);

  // Bob goes; the next export removes his card and leaves the others as they were.
  records.pop_back();
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  ASSERT_EQ(RunCli({"export", "--vdir", dir.HostPath("VDIR"), data}).status, 0);
  files = VcfFiles("VDIR");
  EXPECT_EQ(files.size(), 4u);
  EXPECT_NE(std::find(files.begin(), files.end(), "someone-elses.vcf"), files.end());
  // Rewriting the card with the same bytes would still move its time, so equal times show it was
  // not written at all.
  EXPECT_EQ(std::filesystem::last_write_time(annFile), annTime) << "an unchanged card stays";
}

TEST_F(CommandTest, ACsvWithoutAHeaderIsRefusedAndNothingChanges) {
  dir.Write("in.csv", "Smith,Zed,555\r\n");
  const std::string before = dir.Read("DATA/CONTACTS.DAT");
  const auto r = RunCli({"import", data, dir.HostPath("in.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("header"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT"), before);
  // The fixture writes no keyword file, so one found here would have come from the refused import.
  EXPECT_FALSE(dir.Exists("DATA/KEYWORDS.DAT"));
}

// Windows programs write "Unicode" exports as UTF-16 with a byte order mark.
TEST_F(CommandTest, UnicodeExportsInUtf16AreRead) {
  auto utf16 = [](const std::u16string& text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
      const char hi = static_cast<char>(u >> 8);
      const char lo = static_cast<char>(u & 0xFF);
      // Puts each 16-bit unit in the chosen byte order: U+00FC becomes FC 00 in little endian and
      // 00 FC in big endian. Building from a pair of chars keeps the zero bytes, which a C string
      // would end at.
      bytes += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return bytes;
  };
  dir.Write("le.csv", utf16(u"First Name,Last Name\r\nJ\u00FCrgen,M\u00FCller\r\n", true));
  dir.Write("be.vcf",
            utf16(u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\u00EB Zed\r\nEND:VCARD\r\n", false));
  const auto r = RunCli({"import", data, dir.HostPath("le.csv"), dir.HostPath("be.vcf")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string file = dir.Read("DATA/CONTACTS.DAT");
  // The last name fills 20 columns, padded with blanks, and the first name follows directly. The
  // letters are stored in the DOS code page: u-umlaut as 81h, e-diaeresis as 89h.
  EXPECT_NE(file.find("M\x81ller              J\x81rgen"), std::string::npos);
  EXPECT_NE(file.find("Zed                 Zo\x89"), std::string::npos);
}

TEST_F(CommandTest, ADirectoryImportsEveryCardInIt) {
  dir.Write("CARDS/a.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Cy Young\r\nEND:VCARD\r\n");
  dir.Write("CARDS/b.VCF", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Di Young\r\nEND:VCARD\r\n");
  dir.Write("CARDS/notes.txt", "not a card");
  const auto r = RunCli({"import", data, dir.HostPath("CARDS")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The upper-case extension of b.VCF is accepted, while notes.txt is passed over without being
  // counted as skipped.
  EXPECT_EQ(r.out, "2 added, 0 skipped, 0 new keywords\n");
}

}  // namespace
}  // namespace convert
