/*
 * Checks the import at two levels. The PlanImport tests work in memory: they hand over the stored
 * contacts, the stored keywords and the incoming records, and compare the merged lists and the
 * reports that come back. The ImportCommandTest tests run the whole command on a temporary data
 * directory and compare the bytes of CONTACTS.DAT and KEYWORDS.DAT with those the fixture saved
 * before the run. Where a system call has to fail or the run has to stop midway, RunConvert is
 * called directly with a host that does so.
 */
#include "convert/import.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "cli.h"
#include "convert/foreign_files.h"
#include "support/crash_host.h"
#include "support/fault_host.h"
#include "support/foreign_lock.h"
#include "support/generator.h"
#include "support/power_loss_host.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using data::ContactRecord;
using data::FieldText;
using data::Trim;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RunCli;

// The text is the stored spelling; SetField puts it into the record's keyword field, and readers
// trim it again.
data::KeywordRecord Keyword(std::string_view text) {
  data::KeywordRecord k;
  data::SetField(k.keyword, text);
  return k;
}

// Last name and organization are run together, so a person shows as "Adams/Al" and an organization
// as "Acme/". This stays readable as long as a test fills just one of the two in a record.
std::vector<std::string> Names(const std::vector<data::ContactRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records)
    names.push_back(data::Trim(data::FieldText(r.lastName)) +
                    data::Trim(data::FieldText(r.organization)) + "/" +
                    data::Trim(data::FieldText(r.firstName)));
  return names;
}

TEST(PlanImport, NewRecordsTakeTheirPlacesAndDuplicatesAreSkipped) {
  const std::vector<data::ContactRecord> file = {
      Person('1', "Adams", "Al"), Organization('2', "Baker Ltd"), Person('3', "Carter", "Cy"),
      Person('1', "Carter", "Di")};
  // Six of the nine are added to the four in the file, which gives the ten names below. Cards are
  // compared with the file but not with each other, so card 8 is added although it repeats card 1
  // in another case.
  std::vector<IncomingRecord> incoming = {
      {Person('3', "Zed", "Zoe"), "card 1"},
      {Person('3', "  CARTER ", "cy"), "card 2"},  // the merge's rule: trimmed, upper-cased
      {Person('3', "Carter", "Ed"), "card 3"},     // behind the Carters already there
      {Person('3', "Aaron", "Bo"), "card 4"},
      {Person('4', "", ""), "card 5"},
      {Organization('4', "Baker Ltd"), "card 6"},  // a person and an organization differ
      {Person('3', "Carter", "Fi"), "card 7"},     // equal names keep the order they came in
      {Person('1', "zed", "ZOE"), "card 8"},       // incoming ones are not compared
      {Person('3', "", ""), "card 9"},             // nothing to list it by
  };
  // Card 5 gets its organization before the plan is made; without it the record would be blank and
  // skipped like card 9.
  data::SetField(incoming[4].record.organization, "Acme");
  const ImportOutcome out = PlanImport(file, {}, incoming);
  EXPECT_EQ(out.added,
            (std::vector<std::string>{"card 1", "card 3", "card 4", "card 5", "card 7", "card 8"}));
  ASSERT_EQ(out.skipped.size(), 3u);
  // The first eight characters tell which card was skipped and in what order, and leave the
  // wording of the reason open.
  EXPECT_EQ(out.skipped[0].substr(0, 8), "card 2: ");
  EXPECT_EQ(out.skipped[1].substr(0, 8), "card 6: ");
  EXPECT_EQ(out.skipped[2], "card 9: nothing to keep, every field is blank");
  EXPECT_EQ(Names(out.contacts), (std::vector<std::string>{
                                     "Aaron/Bo", "Acme/", "Adams/Al", "Baker Ltd/", "Carter/Cy",
                                     "Carter/Di", "Carter/Ed", "Carter/Fi", "Zed/Zoe", "zed/ZOE"}));
}

// Blank names say nothing of who a contact is: records without names are the same only when
// all that they hold is.
TEST(PlanImport, RecordsWithoutNamesAreComparedWhole) {
  auto withEmail = [](char category, const char* email, const char* phone) {
    auto r = Person(category, "", "");
    data::SetField(r.email, email);
    data::SetField(r.phone, phone);
    return r;
  };
  const std::vector<data::ContactRecord> file = {withEmail('3', "ann@example.com", ""),
                                                 withEmail('3', "bo@example.com", "555-0100")};
  // Cards 1 and 5 match a stored record in category, e-mail address and phone. Cards 2, 3 and 4
  // each differ in one of these and are added, so the file's two records and four new ones make
  // six.
  const std::vector<IncomingRecord> incoming = {
      {withEmail('3', "ann@example.com", ""), "card 1"},         // the same record
      {withEmail('3', "cy@example.com", ""), "card 2"},          // another address
      {withEmail('3', "bo@example.com", "555-0199"), "card 3"},  // another phone
      {withEmail('1', "ann@example.com", ""), "card 4"},         // public, not personal
      {withEmail('3', "bo@example.com", "555-0100"), "card 5"},  // the same record
      {Person('3', "Lee", "Ann"), "card 6"},                     // names: by the names
  };
  const ImportOutcome out = PlanImport(file, {}, incoming);
  EXPECT_EQ(out.added, (std::vector<std::string>{"card 2", "card 3", "card 4", "card 6"}));
  EXPECT_EQ(out.skipped, (std::vector<std::string>{"card 1: the file already holds this contact",
                                                   "card 5: the file already holds this contact"}));
  EXPECT_EQ(out.contacts.size(), 6u);
}

TEST(PlanImport, KeywordsTakeTheStoredSpellingAndNewOnesAreSorted) {
  const std::vector<data::KeywordRecord> file = {Keyword("Friends"), Keyword("WORK")};
  auto a = Person('3', "Ann", "A");
  data::SetField(a.keyword1, "work");
  data::SetField(a.keyword2, "Ski");
  auto b = Person('3', "Bob", "B");
  data::SetField(b.keyword1, "SKI");
  data::SetField(b.keyword2, "~home");
  data::SetField(b.keyword3, "friends");
  // "work" matches the stored "WORK" whatever its case and takes that spelling. "Ski" and "SKI"
  // are one new keyword, spelled as first met, and "~home" sorts behind the letters because ~ has
  // a higher code than they do.
  const ImportOutcome out = PlanImport({}, file, {{a, "a"}, {b, "b"}});
  EXPECT_EQ(out.newKeywords, (std::vector<std::string>{"Ski", "~home"}));
  std::vector<std::string> stored;
  for (const auto& k : out.keywords) stored.push_back(data::Trim(data::FieldText(k.keyword)));
  EXPECT_EQ(stored, (std::vector<std::string>{"Friends", "Ski", "WORK", "~home"}));
  EXPECT_EQ(data::Trim(data::FieldText(out.contacts[0].keyword1)), "WORK");
  EXPECT_EQ(data::Trim(data::FieldText(out.contacts[1].keyword1)), "Ski")
      << "the first spelling met";
  EXPECT_EQ(data::Trim(data::FieldText(out.contacts[1].keyword3)), "Friends");
}

// Card 1 is new and brings a new keyword; card 2 repeats the Al Adams that the fixture stores. One
// import therefore shows an addition, a skip and a new keyword at once.
const std::string kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zed;Zoe;;;\r\nFN:Zoe Zed\r\nCATEGORIES:NEWWORD\r\n"
    "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;Al;;;\r\nFN:Al Adams\r\nEND:VCARD\r\n";

// A data directory with one contact and one keyword, and a card file to import. Each test gets a
// fresh one, so it may damage its files freely.
class ImportCommandTest : public ::testing::Test {
 protected:
  ImportCommandTest() {
    dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes({Person('1', "Adams", "Al")}));
    dir.Write("DATA/KEYWORDS.DAT", testing_support::RecordBytes({Keyword("OLD")}));
    dir.Write("in.vcf", kCards);
    // Read back from the disk after writing, so that later comparisons are byte for byte with what
    // the command found.
    contactsBefore = dir.Read("DATA/CONTACTS.DAT");
    keywordsBefore = dir.Read("DATA/KEYWORDS.DAT");
  }
  // Compares the two data files and nothing else: a temporary file left behind does not show here
  // and needs a check of its own.
  bool Unchanged() const {
    return dir.Read("DATA/CONTACTS.DAT") == contactsBefore &&
           dir.Read("DATA/KEYWORDS.DAT") == keywordsBefore;
  }
  std::vector<std::string> Args() const {
    return {"import", dir.HostPath("DATA"), dir.HostPath("in.vcf")};
  }
  testing_support::TempDir dir;
  std::string contactsBefore;
  std::string keywordsBefore;
};

TEST_F(ImportCommandTest, AddsSkipsAndReports) {
  const auto r = RunCli(Args());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 added, 1 skipped, 1 new keywords\n");
  EXPECT_NE(r.err.find("skipped " + dir.HostPath("in.vcf") + ": card 2 (Al Adams)"),
            std::string::npos)
      << r.err;
  // A contact record takes 418 bytes, so the stored contact and the added one make 836. A keyword
  // is padded with spaces to 14 bytes, and the new one is sorted in front of OLD.
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT").size(), 2u * 418);
  EXPECT_EQ(dir.Read("DATA/KEYWORDS.DAT"), "NEWWORD       OLD           ");
  EXPECT_FALSE(dir.Exists("DATA/TEMP.$$$"));
}

TEST_F(ImportCommandTest, DryRunWritesNothing) {
  // "-" takes the cards from standard input, given here as the second argument, and also stands as
  // the file's name in the report.
  const auto r = RunCli({"import", "--dry-run", dir.HostPath("DATA"), "-"}, kCards);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("would add -: card 1 (Zoe Zed)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("would add keyword NEWWORD"), std::string::npos) << r.out;
  EXPECT_TRUE(Unchanged());
}

// A file larger than a piece is read once, in pieces: its character set
// is told from the whole file, and a UTF-8 sequence where two pieces meet stays whole.
TEST_F(ImportCommandTest, ALargeFileIsReadInPiecesInTheCharacterSetOfTheWhole) {
  const std::size_t piece = FilePieces::kPieceBytes;
  const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ren?;Abel\r\nEND:VCARD\r\n";
  // The note alone fills a whole piece, so two fillers push the card's letter beyond the second
  // piece, and the pieces before it hold nothing but ASCII.
  const std::string filler =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Filler;Fay\r\nNOTE:" + std::string(piece, 'x') +
      "\r\nEND:VCARD\r\n";
  // The filler's note ends so that the two bytes of the name's letter lie in two pieces.
  std::string meeting = filler.substr(0, filler.find("NOTE:") + 5);
  // The card's "?" is to be the last byte of the first piece. The end of the filler takes 13
  // bytes, and one more makes room for the "?" itself, hence 14: meeting is then piece - 1 -
  // card.find('?') long, and the "?" falls at piece - 1. As UTF-8 its C3 ends one piece and its A9
  // begins the next.
  meeting += std::string(piece - meeting.size() - 14 - card.find('?'), 'x') + "\r\nEND:VCARD\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::string letter;  // for the "?" of the card
  };
  const Case cases[] = {
      {"Windows-1252 after the first piece", filler + filler + card, "\xE9"},
      {"UTF-8 where two pieces meet", meeting + card, "\xC3\xA9"},
  };
  ASSERT_EQ((meeting + card).rfind('?'), piece - 1) << "the fixture's own arithmetic";
  for (const Case& c : cases) {
    std::string text = c.text;
    // The letter goes in after the position is fixed, because it may be one byte or two; searching
    // from the end finds the last card.
    text.replace(text.rfind('?'), 1, c.letter);
    testing_support::TempDir empty;
    empty.MakeDirectory("DATA");
    empty.Write("in.vcf", text);
    const auto r = RunCli({"import", empty.HostPath("DATA"), empty.HostPath("in.vcf")});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    // Both spellings must be stored as the single byte 82. The space behind it is the field's
    // padding and shows that no second byte of the letter was left over.
    EXPECT_NE(empty.Read("DATA/CONTACTS.DAT").find("Ren\x82 "), std::string::npos) << c.name;
  }
}

TEST_F(ImportCommandTest, WaitsForAFileThatAnotherUserHolds) {
  testing_support::ForeignLock lock(dir.HostPath("DATA/CONTACTS.DAT"), platform::LockKind::kWrite);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.Release();
  });
  const auto r = RunCli(Args());
  // Joined before the first ASSERT: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the whole program.
  release.join();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("waiting for a file that another user holds"), std::string::npos);
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT").size(), 2u * 418);
}

TEST_F(ImportCommandTest, GivesUpOnAFileHeldTooLongAndChangesNothing) {
  // Nothing releases this lock until the command has returned, so the waiting must end by itself.
  // A read lock is enough to keep the import from going ahead.
  testing_support::ForeignLock lock(dir.HostPath("DATA/KEYWORDS.DAT"), platform::LockKind::kRead);
  const auto r = RunCli(Args(), "", 200);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  lock.Release();
  EXPECT_TRUE(Unchanged());
}

TEST_F(ImportCommandTest, AFailedReplaceOfTheContactsPutsTheKeywordsBack) {
  testing_support::FaultHost host;
  // Only the rename onto the contacts fails. If the keywords have already been replaced by then,
  // NEWWORD has to be taken out again for the directory to count as unchanged.
  host.Fail(testing_support::HostCall::kRename, ENOSPC, "CONTACTS.DAT");
  convert::CommandIo io;
  std::string err;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [&](std::string_view text) { err += text; };
  EXPECT_EQ(RunConvert(Args(), host, platform::FsSettings{}, io), 1);
  EXPECT_NE(err.find("Disk full"), std::string::npos) << err;
  EXPECT_TRUE(Unchanged());
  EXPECT_FALSE(dir.Exists("DATA/TEMP.$$$"));
}

// In a sticky shared directory only a file's owner may replace it: the import of another
// user writes both files in place, with the same result, and leaves nothing behind.
TEST_F(ImportCommandTest, WhereTheReplaceIsRefusedBothFilesAreWrittenInPlace) {
  // An ordinary import supplies the expected bytes; the old files are then put back so that the
  // refused one starts from the same state.
  const auto plain = RunCli(Args());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string contactsAfter = dir.Read("DATA/CONTACTS.DAT");
  const std::string keywordsAfter = dir.Read("DATA/KEYWORDS.DAT");
  dir.Write("DATA/CONTACTS.DAT", contactsBefore);
  dir.Write("DATA/KEYWORDS.DAT", keywordsBefore);
  testing_support::FaultHost host;
  // ".DAT" fits the names of both data files, so neither can be replaced by a rename.
  host.Fail(testing_support::HostCall::kRename, EPERM, ".DAT");
  convert::CommandIo io;
  std::string err;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [&](std::string_view text) { err += text; };
  EXPECT_EQ(RunConvert(Args(), host, platform::FsSettings{}, io), 0) << err;
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT"), contactsAfter);
  EXPECT_EQ(dir.Read("DATA/KEYWORDS.DAT"), keywordsAfter);
  // The whole directory is listed, so a leftover under any name shows. The iterator gives its
  // entries in no fixed order, hence the sort.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.HostPath("DATA")))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"CONTACTS.DAT", "KEYWORDS.DAT"}));
}

TEST_F(ImportCommandTest, AFifoInADataFilesPlaceIsNamedNotReported) {
  // mkfifo fails on a name that exists, so the regular file has to go first. Opening a FIFO to
  // read normally blocks until a writer comes, so an import that treated it as a data file could
  // hang here.
  std::filesystem::remove(dir.HostPath("DATA/KEYWORDS.DAT"));
  ASSERT_EQ(::mkfifo(dir.HostPath("DATA/KEYWORDS.DAT").c_str(), 0600), 0);
  const auto r = RunCli(Args());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("KEYWORDS.DAT\nis a named pipe (FIFO), not a data file.\nMove it"),
            std::string::npos)
      << r.err;
  // Unchanged() would also read KEYWORDS.DAT, which is now the FIFO, so the contacts are compared
  // alone.
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT"), contactsBefore);
}

TEST_F(ImportCommandTest, InterruptedAnywhereLeavesNoContactWithoutItsKeyword) {
  testing_support::CrashHost host;
  convert::CommandIo io;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [](std::string_view) {};
  // With 0 the run goes through to its end. It supplies the number of calls that change something,
  // which are the points to stop at below, and the bytes of a finished import.
  host.StopAt(0);
  ASSERT_EQ(RunConvert(Args(), host, platform::FsSettings{}, io), 0);
  const long long calls = host.ChangingCalls();
  const std::string contactsAfter = dir.Read("DATA/CONTACTS.DAT");
  const std::string keywordsAfter = dir.Read("DATA/KEYWORDS.DAT");
  ASSERT_GT(calls, 4);
  // Stopped, and stopped by a power cut that loses nothing, everything that was not flushed,
  // or everything but one rename.
  testing_support::PowerLossHost power(host, dir.Path(), dir.Path().string() + ".stash");
  for (long long n = 1; n <= calls; ++n) {
    std::size_t renames = 0;
    // Way 0 is a plain stop, way 1 a power cut that loses nothing, way 2 one that loses all that
    // was not flushed, and from way 3 on one rename is lost at a time. Way 1 counts the unflushed
    // renames and so extends the loop while it runs: with two of them, ways 3 and 4 lose rename 0
    // and rename 1.
    for (std::size_t way = 0; way < 3 + renames; ++way) {
      dir.Write("DATA/CONTACTS.DAT", contactsBefore);
      dir.Write("DATA/KEYWORDS.DAT", keywordsBefore);
      power.Reset();
      host.StopAt(n);
      // The cast gives both branches of the conditional the common type Host; without it the two
      // host classes would have to convert to one another.
      EXPECT_THROW(RunConvert(Args(), way == 0 ? static_cast<platform::Host&>(host) : power,
                              platform::FsSettings{}, io),
                   testing_support::HostStopped)
          << "call " << n;
      // The stopped run never reached its own closing calls, and the next round begins with new
      // files.
      host.CloseAll();
      if (way == 1) renames = power.UnflushedRenames();
      if (way >= 2) {
        power.Lose(way == 2 ? testing_support::PowerLoss::kEverything
                            : testing_support::PowerLoss::kOneRename,
                   way >= 3 ? way - 3 : 0);
      }
      const std::string contacts = dir.Read("DATA/CONTACTS.DAT");
      const std::string keywords = dir.Read("DATA/KEYWORDS.DAT");
      EXPECT_TRUE(contacts == contactsBefore || contacts == contactsAfter) << n << "/" << way;
      EXPECT_TRUE(keywords == keywordsBefore || keywords == keywordsAfter) << n << "/" << way;
      // Each file must be wholly old or wholly new, and of the four combinations one is forbidden:
      // new contacts with old keywords, where Zoe Zed would carry a NEWWORD that the keyword file
      // lacks. The reverse, a keyword that no contact uses yet, is allowed.
      EXPECT_FALSE(contacts == contactsAfter && keywords == keywordsBefore) << n << "/" << way;
    }
  }
}

}  // namespace
}  // namespace convert
