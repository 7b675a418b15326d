// A sync carries each side's changes since the last one to the other, keeps what a card holds
// beyond the record, and writes nothing when nothing changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/command.h"
#include "convert/sync_card.h"
#include "convert/sync_state.h"
#include "support/fault_host.h"
#include "support/forwarding_host.h"
#include "sync_fixture.h"

namespace convert {
namespace {

using data::FieldText;
using data::Trim;
using testing_support::Person;

std::string Phone(const data::ContactRecord& r) {
  return Trim(FieldText(r.phone));
}
std::string Email(const data::ContactRecord& r) {
  return Trim(FieldText(r.email));
}

class SyncTest : public SyncFixture {
 protected:
  // Until the file system's clock has moved past the state's last write: a file changed from
  // now on cannot carry the times of one the state has seen.
  void PastTheState() const {
    const auto state = dir.Path() / "DATA" / "VDIRSYNC.DAT";
    const auto probe = dir.Path() / "tick";
    for (;;) {  // each probe a new file, so each one takes the clock's time
      testing_support::WriteFile(probe, "x");
      const bool past =
          std::filesystem::last_write_time(probe) > std::filesystem::last_write_time(state);
      std::filesystem::remove(probe);
      if (past) break;
    }
  }
};

TEST_F(SyncTest, EachRowOfTheChangeTable) {
  std::vector<data::ContactRecord> records = {
      With(Person('1', "Ann", "A", "111"), "a@x.org"),
      With(Person('1', "Bob", "B"), "b@x.org"),
      With(Person('1', "Cid", "C", "333"), "c@x.org"),
      With(Person('1', "Dan", "D", "444"), "d@x.org"),
      With(Person('1', "Eve", "E"), "e@x.org"),
      With(Person('1', "Fay", "F"), "f@x.org"),
      With(Person('1', "Gus", "G"), "g@x.org"),
      With(Person('1', "Hal", "H", "888"), "h@x.org"),
      With(Person('1', "Kim", "K", "777"), "k@x.org"),
  };
  WriteRecords(records);
  testing_support::CliResult first = Synced();
  EXPECT_NE(first.err.find("vdir 9 added"), std::string::npos) << first.err;
  ASSERT_EQ(Cards().size(), 9u);

  // A phone adds a birthday and a second number to Ann's card, and the server puts its own
  // PRODID in: nothing Brindlow holds changed.
  const std::string ann = CardWith("a@x.org");
  std::string annCard =
      Replaced(Card(ann), "PRODID:-//Brindlow//brindlow-convert//EN", "PRODID:-//Server//EN");
  annCard = Replaced(annCard, "END:VCARD", "BDAY:19800101\r\nTEL;TYPE=cell:+44 700 1\r\nEND:VCARD");
  WriteCard(ann, annCard);
  Synced();
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT"), testing_support::RecordBytes(records));
  EXPECT_EQ(Card(ann), annCard);

  const std::string kim = CardWith("k@x.org");
  const std::string kimUid = CardUid(Card(kim));
  const std::string hal = CardWith("h@x.org");
  // Brindlow's side.
  auto at = [&](const std::string& last) {
    return std::find_if(records.begin(), records.end(),
                        [&](const auto& r) { return Trim(FieldText(r.lastName)) == last; });
  };
  data::SetField(at("Ann")->phone, "999");
  data::SetField(at("Cid")->phone, "3330");
  data::SetField(at("Dan")->phone, "4440");
  data::SetField(at("Hal")->phone, "8880");
  data::SetField(at("Kim")->lastName, "Kym");
  records.erase(at("Eve"));
  records.erase(at("Gus"));
  records.push_back(With(Person('1', "Ivy", "I"), "i@x.org"));
  WriteRecords(records);
  // The vdir's side.
  const std::string bob = CardWith("b@x.org");
  WriteCard(bob, Replaced(Card(bob), "b@x.org", "bob@new.org"));
  const std::string cid = CardWith("c@x.org");
  WriteCard(cid, Replaced(Card(cid), "c@x.org", "cid@new.org"));
  const std::string dan = CardWith("d@x.org");
  WriteCard(dan, Replaced(Card(dan), ":444\r\n", ":4441\r\n"));
  std::filesystem::remove(dir.Path() / "VDIR" / CardWith("f@x.org"));
  const std::string gus = CardWith("g@x.org");
  WriteCard(gus, Replaced(Card(gus), "g@x.org", "gus@new.org"));
  std::filesystem::remove(dir.Path() / "VDIR" / hal);
  WriteCard("phone-jo.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-jo\r\nN:Jo;J;;;\r\nFN:J Jo\r\n"
            "EMAIL:j@x.org\r\nEND:VCARD\r\n");

  const testing_support::CliResult r = Synced();
  // new record: new card; new card: new record.
  EXPECT_FALSE(CardWith("i@x.org").empty());
  EXPECT_EQ(Email(RecordOf("Jo")), "j@x.org");
  // changed here: the card's other properties, its PRODID, UID and file stay.
  annCard = Card(ann);
  EXPECT_NE(annCard.find(":999\r\n"), std::string::npos) << annCard;
  EXPECT_EQ(annCard.find(":111\r\n"), std::string::npos) << annCard;
  for (const char* kept :
       {"BDAY:19800101\r\n", "TEL;TYPE=cell:+44 700 1\r\n", "PRODID:-//Server//EN\r\n"})
    EXPECT_NE(annCard.find(kept), std::string::npos) << kept << "\n" << annCard;
  EXPECT_EQ(annCard.find("Brindlow"), std::string::npos) << annCard;
  EXPECT_EQ(Phone(RecordOf("Ann")), "999");
  // changed there: the record.
  EXPECT_EQ(Email(RecordOf("Bob")), "bob@new.org");
  // changed on both sides, in different fields: both changes kept, no conflict.
  EXPECT_EQ(Phone(RecordOf("Cid")), "3330");
  EXPECT_EQ(Email(RecordOf("Cid")), "cid@new.org");
  EXPECT_NE(Card(cid).find(":3330\r\n"), std::string::npos) << Card(cid);
  EXPECT_EQ(r.err.find("conflict: C Cid"), std::string::npos) << r.err;
  // the same field on both sides: a conflict, one line, Brindlow's kept.
  EXPECT_NE(r.err.find("conflict: D Dan: phone changed on both sides; Brindlow's kept"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Phone(RecordOf("Dan")), "4440");
  EXPECT_NE(Card(dan).find(":4440\r\n"), std::string::npos) << Card(dan);
  // deleted here: the card goes; deleted there: the record goes.
  EXPECT_EQ(CardsWith("e@x.org"), 0);
  EXPECT_EQ(CountOf("Fay"), 0);
  // a deletion against a change: the change wins on either side, and is reported.
  EXPECT_EQ(Email(RecordOf("Gus")), "gus@new.org");
  EXPECT_NE(r.err.find("G Gus was deleted in Brindlow and changed in the vdir"), std::string::npos)
      << r.err;
  ASSERT_TRUE(dir.Exists("VDIR/" + hal));
  EXPECT_NE(Card(hal).find(":8880\r\n"), std::string::npos) << Card(hal);
  EXPECT_NE(r.err.find("H Hal was changed in Brindlow and deleted in the vdir"), std::string::npos)
      << r.err;
  // a renamed record is the same card.
  ASSERT_TRUE(dir.Exists("VDIR/" + kim));
  EXPECT_EQ(CardUid(Card(kim)), kimUid);
  EXPECT_NE(Card(kim).find("FN:K Kym\r\n"), std::string::npos) << Card(kim);
  EXPECT_EQ(Records().size(), 9u);
  EXPECT_EQ(Cards().size(), 9u);
  EXPECT_NE(r.err.find("Brindlow 2 added, 2 changed, 1 deleted; vdir 2 added, 4 changed, 1 "
                       "deleted; 1 conflict"),
            std::string::npos)
      << r.err;

  // Nothing changed since: nothing is written on either side, however often.
  const auto before = Snapshot();
  for (int round = 0; round < 3; ++round) {
    const testing_support::CliResult again = Synced();
    EXPECT_NE(again.err.find("Brindlow 0 added, 0 changed, 0 deleted; vdir 0 added, 0 changed, 0 "
                             "deleted; 0 conflicts"),
              std::string::npos)
        << again.err;
  }
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace convert

namespace convert {
namespace {

// Changed on both sides since the last sync: each field changed on one side only takes that
// change; a field changed on both is a conflict that the preference settles.
TEST_F(SyncTest, ConflictTable) {
  struct Case {
    const char* name;
    const char* prefer;  // nullptr: none given
    const char* brindlowPhone;
    const char* brindlowEmail;
    const char* vdirPhone;
    const char* vdirEmail;
    const char* phone;  // both sides afterwards
    const char* email;
    const char* conflict;  // "" for none
  };
  const Case cases[] = {
      {"same field", nullptr, "2", "a@x.org", "3", "a@x.org", "2", "a@x.org",
       "conflict: A Ann: phone changed on both sides; Brindlow's kept"},
      {"same field, vdir preferred", "vdir", "2", "a@x.org", "3", "a@x.org", "3", "a@x.org",
       "conflict: A Ann: phone changed on both sides; the vdir's kept"},
      {"two fields", nullptr, "2", "b@x.org", "3", "c@x.org", "2", "b@x.org",
       "conflict: A Ann: phone, e-mail changed on both sides; Brindlow's kept"},
      {"different fields", "vdir", "2", "a@x.org", "1", "c@x.org", "2", "c@x.org", ""},
      {"the same change on both", nullptr, "2", "a@x.org", "2", "a@x.org", "2", "a@x.org", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.Path() / "VDIR");
    std::filesystem::remove_all(dir.Path() / "DATA");
    dir.MakeDirectory("VDIR");
    dir.MakeDirectory("DATA");
    WriteRecords({With(Person('1', "Ann", "A", "1"), "a@x.org")});
    Synced();
    const std::string name = CardWith("a@x.org");
    WriteRecords({With(Person('1', "Ann", "A", c.brindlowPhone), c.brindlowEmail)});
    std::string card = Replaced(Card(name), ":1\r\n", std::string(":") + c.vdirPhone + "\r\n");
    WriteCard(name, Replaced(card, "a@x.org", c.vdirEmail));
    const testing_support::CliResult r = Synced(
        c.prefer ? std::vector<std::string>{"--prefer", c.prefer} : std::vector<std::string>{});
    EXPECT_EQ(Phone(RecordOf("Ann")), c.phone);
    EXPECT_EQ(Email(RecordOf("Ann")), c.email);
    EXPECT_NE(Card(name).find(std::string(":") + c.phone + "\r\n"), std::string::npos)
        << Card(name);
    EXPECT_NE(Card(name).find(std::string("EMAIL:") + c.email + "\r\n"), std::string::npos)
        << Card(name);
    if (*c.conflict == '\0')
      EXPECT_EQ(r.err.find("conflict:"), std::string::npos) << r.err;
    else
      EXPECT_NE(r.err.find(std::string(c.conflict) + "\n"), std::string::npos) << r.err;
    // Settled: the next sync finds nothing to do.
    const auto settled = Snapshot();
    Synced();
    EXPECT_EQ(Snapshot(), settled);
  }
}

// The first sync of a pair finds the contacts both sides already hold, by names and then by
// e-mail address, one to one in file order; what the state does not list is never changed.
TEST_F(SyncTest, TheFirstSyncPairsAndLeavesOthersFilesAlone) {
  WriteRecords({With(Person('1', "Smith", "Ann"), "ann@x.org", "555"),
                With(Person('1', "Jones", "Bob"), "bob@x.org"), Person('1', "Wu", "Lee", "1"),
                Person('1', "Wu", "Lee", "2")});
  const std::string phoneCard =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Phone//EN\r\nUID:ann-on-phone\r\nN:Smith;Ann;;;\r\n"
      "FN:Ann Smith\r\nTEL:555\r\nEMAIL:ann@x.org\r\nBDAY:1970-01-01\r\nEND:VCARD\r\n";
  WriteCard("ann-on-phone.vcf", phoneCard);
  WriteCard("robert.vcf",  // another name, the same address
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:robert\r\nN:Jones;Robert;;;\r\nFN:Robert "
            "Jones\r\nEMAIL:bob@x.org\r\nEND:VCARD\r\n");
  WriteCard("lee.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:lee\r\nN:Wu;Lee;;;\r\nFN:Lee Wu\r\nTEL:1\r\n"
            "END:VCARD\r\n");
  // A backup exported into the same directory, and a card whose note names our PRODID.
  const std::string backup =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\nFN:Old\r\n"
      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Older\r\nEND:VCARD\r\n";
  WriteCard("backup.vcf", backup);
  const testing_support::CliResult r = Synced();
  EXPECT_EQ(Card("ann-on-phone.vcf"), phoneCard) << "the same contact, nothing to change";
  EXPECT_EQ(Records().size(), 4u);
  EXPECT_EQ(CountOf("Wu"), 2);
  EXPECT_EQ(Cards().size(), 5u) << "the second Lee Wu gets a card of its own";
  EXPECT_EQ(CardsWith("bob@x.org"), 1) << "paired by the address";
  EXPECT_NE(Card("robert.vcf").find("FN:Bob Jones"), std::string::npos) << Card("robert.vcf");
  EXPECT_EQ(Card("backup.vcf"), backup);
  EXPECT_NE(r.err.find("backup.vcf: file: does not hold exactly one card"), std::string::npos)
      << r.err;

  // Everything deleted in Brindlow: the cards of the pair go, and only those.
  const std::string stranger =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\nUID:x\r\n"
      "FN:From another data directory\r\nNOTE:PRODID:-//Brindlow//brindlow-convert//EN\r\n"
      "END:VCARD\r\n";
  Synced();
  WriteCard("stranger.vcf", stranger);
  WriteRecords({});
  for (const auto& args : std::vector<std::vector<std::string>>{{"export", "--vdir", vdir, data},
                                                                {"sync", data, vdir}}) {
    const testing_support::CliResult done = testing_support::RunCli(args);
    EXPECT_EQ(done.status, 0) << done.err;
  }
  std::vector<std::string> left;
  for (const auto& [name, bytes] : Cards()) left.push_back(name);
  EXPECT_EQ(left, (std::vector<std::string>{"backup.vcf", "stranger.vcf"}));
  EXPECT_EQ(Card("stranger.vcf"), stranger);
}

// Only regular files are read: a FIFO or a device is never opened to wait on, and one that
// stands in a card's place leaves that contact as it is on both sides.
TEST_F(SyncTest, WhatIsNoRegularFileIsSkipped) {
  WriteRecords(
      {With(Person('1', "Ann", "A"), "a@x.org"), With(Person('1', "Bob", "B"), "b@x.org")});
  Synced();
  const std::string ann = CardWith("a@x.org");
  std::filesystem::remove(dir.Path() / "VDIR" / ann);
  ASSERT_EQ(::mkfifo(dir.HostPath("VDIR/" + ann).c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir.HostPath("VDIR/pipe.vcf").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path() / "VDIR" / "zero.vcf");
  for (const auto& args : std::vector<std::vector<std::string>>{{"sync", data, vdir},
                                                                {"export", "--vdir", vdir, data}}) {
    const testing_support::CliResult r = testing_support::RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("pipe.vcf: file: not a regular file; skipped"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("zero.vcf: file: not a regular file; skipped"), std::string::npos)
        << r.err;
    EXPECT_EQ(CountOf("Ann"), 1);
    EXPECT_EQ(Cards().size(), 1u) << "no second card for Ann";
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "VDIR" / ann));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "VDIR" / "pipe.vcf"));
  }
}

// A renamed record is its card where nothing else tells it apart; where the record cannot be
// told (other fields changed too, or shared by two), the rename is a deletion and an
// addition, and nothing is doubled.
TEST_F(SyncTest, ARenameThatCannotBeToldIsADeletionAndAnAddition) {
  struct Case {
    const char* what;
    bool alsoPhone;  // the renamed record's phone changes too
    bool twin;       // another record has the same other fields
    bool sameCard;
  };
  const Case cases[] = {{"renamed only", false, false, true},
                        {"renamed and changed", true, false, false},
                        {"renamed, with a twin", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.Path() / "VDIR");
    std::filesystem::remove_all(dir.Path() / "DATA");
    dir.MakeDirectory("VDIR");
    dir.MakeDirectory("DATA");
    std::vector<data::ContactRecord> records = {With(Person('1', "Ann", "A", "1"), "a@x.org")};
    if (c.twin) records.push_back(With(Person('1', "Bob", "B", "1"), "a@x.org"));
    WriteRecords(records);
    Synced();
    const auto before = Cards();
    data::SetField(records[0].lastName, "Anz");
    if (c.alsoPhone) data::SetField(records[0].phone, "2");
    if (c.twin) data::SetField(records[1].lastName, "Bez");
    WriteRecords(records);
    Synced();
    const auto after = Cards();
    EXPECT_EQ(after.size(), records.size());
    std::size_t kept = 0;
    for (const auto& [name, bytes] : after) kept += before.count(name);
    EXPECT_EQ(kept, c.sameCard ? records.size() : 0u);
    EXPECT_EQ(CardsWith("FN:A Anz\r\n"), 1);
    EXPECT_EQ(CardsWith("FN:A Ann\r\n"), 0);
  }
}

// Another user's link in the vdir could lead the sync to read or replace that user's file.
TEST_F(SyncTest, AnotherUsersLinkIsSkipped) {
  // Another user's link can be planted only by root (lchown to a user not ours).
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  WriteRecords({With(Person('1', "Ann", "A"), "a@x.org")});
  Synced();
  const std::string ann = CardWith("a@x.org");
  const std::string card = Card(ann);
  dir.Write("elsewhere.vcf", card);
  std::filesystem::remove(dir.Path() / "VDIR" / ann);
  std::filesystem::create_symlink(dir.Path() / "elsewhere.vcf", dir.Path() / "VDIR" / ann);
  ASSERT_EQ(::lchown(dir.HostPath("VDIR/" + ann).c_str(), 65534, 65534), 0);
  WriteRecords({With(Person('1', "Ann", "A", "5"), "a@x.org")});
  const testing_support::CliResult r = Synced();
  EXPECT_NE(r.err.find(ann + ": file: another user's link; skipped"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("elsewhere.vcf"), card);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "VDIR" / ann));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(SyncTest, ADryRunTellsBothSidesAndWritesNothing) {
  WriteRecords(
      {With(Person('1', "Ann", "A"), "a@x.org"), With(Person('1', "Bob", "B"), "b@x.org")});
  Synced();
  WriteRecords({With(Person('1', "Ann", "A", "9"), "a@x.org")});
  WriteCard("new.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cox;Cy;;;\r\nFN:Cy "
            "Cox\r\nCATEGORIES:NEWWORD\r\nEND:VCARD\r\n");
  const auto before = Snapshot();
  const testing_support::CliResult r = Synced({"--dry-run"});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(dir.Exists("DATA/KEYWORDS.DAT"));
  for (const std::string& line : {"would vdir: change " + CardWith("a@x.org") + "\n",
                                  "would vdir: delete " + CardWith("b@x.org") + "\n",
                                  std::string("would Brindlow: add Cy Cox from new.vcf\n"),
                                  std::string("would Brindlow: add keyword NEWWORD\n")})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_NE(r.err.find("would sync: Brindlow 1 added, 0 changed, 0 deleted; vdir 0 added, 1 "
                       "changed, 1 deleted; 0 conflicts; nothing written"),
            std::string::npos)
      << r.err;
}

// In a shared sticky directory only a file's owner may replace it: another user's sync writes
// the data files and the state in place, with the same result, leaves nothing behind, and the
// next sync finds nothing to do.
TEST_F(SyncTest, WhereTheReplaceIsRefusedTheFilesAreWrittenInPlace) {
  WriteRecords(
      {With(Person('1', "Ann", "A"), "a@x.org"), With(Person('1', "Bob", "B"), "b@x.org")});
  Synced();
  WriteRecords(
      {With(Person('1', "Ann", "A", "9"), "a@x.org"), With(Person('1', "Bob", "B"), "b@x.org")});
  WriteCard("new.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cox;Cy;;;\r\nFN:Cy "
            "Cox\r\nCATEGORIES:NEWWORD\r\nEND:VCARD\r\n");
  const std::string stateBefore = dir.Read("DATA/VDIRSYNC.DAT");
  const std::string annCard = CardWith("a@x.org");
  const std::string annBefore = Card(annCard);
  testing_support::FaultHost host;
  host.Fail(testing_support::HostCall::kRename, EPERM, ".DAT");
  convert::CommandIo io;
  std::string err;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [&](std::string_view text) { err += text; };
  ASSERT_EQ(RunConvert({"sync", data, vdir}, host, platform::FsSettings{}, io), 0) << err;
  EXPECT_EQ(CountOf("Cox"), 1);
  EXPECT_EQ(Phone(RecordOf("Ann")), "9");
  EXPECT_NE(dir.Read("DATA/KEYWORDS.DAT").find("NEWWORD"), std::string::npos);
  EXPECT_NE(Card(annCard), annBefore);
  EXPECT_NE(dir.Read("DATA/VDIRSYNC.DAT"), stateBefore);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.HostPath("DATA")))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"CONTACTS.DAT", "KEYWORDS.DAT", "VDIRSYNC.DAT"}));
  const auto after = Snapshot();
  const testing_support::CliResult again = Synced();
  EXPECT_EQ(Snapshot(), after) << again.err;
}

TEST_F(SyncTest, UsageAndFailures) {
  WriteRecords({Person('1', "Ann", "A")});
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"sync", data},
                                             {"sync", "--prefer", "both", data, vdir},
                                             {"sync", "--bogus", data, vdir}})
    EXPECT_EQ(testing_support::RunCli(args).status, 2);
  const auto nothing = [&](const std::vector<std::string>& args, const std::string& message) {
    const auto before = Snapshot();
    const testing_support::CliResult r = testing_support::RunCli(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(), before);
  };
  dir.MakeDirectory("EMPTY");
  nothing({"sync", dir.HostPath("EMPTY"), vdir}, "no contact file (CONTACTS.DAT)");
  nothing({"sync", data, dir.HostPath("nowhere")}, "is not a directory");
  dir.Write("DATA/VDIRSYNC.DAT", "something else");
  nothing({"sync", data, vdir}, "the sync state VDIRSYNC.DAT is not one this program wrote");
}

// A shared public book: personal contacts and keywords stay home; what comes back keeps them.
TEST_F(SyncTest, PublicOnlySendsThePublicContactsAndKeepsPersonalKeywords) {
  auto ann = With(Person('1', "Ann", "A"), "a@x.org");
  data::SetField(ann.keyword1, "~MINE");
  data::SetField(ann.keyword2, "CLUB");
  WriteRecords({ann, With(Person('3', "Bob", "B"), "b@x.org")});
  Synced({"--public-only"});
  ASSERT_EQ(Cards().size(), 1u);
  const std::string card = CardWith("a@x.org");
  EXPECT_EQ(Card(card).find("MINE"), std::string::npos) << Card(card);
  WriteCard(card, Replaced(Card(card), "a@x.org", "ann@new.org"));
  WriteCard("new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cox;Cy;;;\r\nFN:Cy Cox\r\nEND:VCARD\r\n");
  Synced({"--public-only"});
  const data::ContactRecord back = RecordOf("Ann");
  EXPECT_EQ(Email(back), "ann@new.org");
  EXPECT_EQ(Trim(FieldText(back.keyword1)), "~MINE");
  EXPECT_EQ(Trim(FieldText(back.keyword2)), "CLUB");
  EXPECT_EQ(RecordOf("Cox").category[0], '1') << "public without a CLASS";
  EXPECT_EQ(CountOf("Bob"), 1);
  EXPECT_EQ(CardsWith("b@x.org"), 0);
}

// A book of one keyword: a card that comes in takes the keyword, so that it stays in the
// book (and its card in the vdir) at the next sync.
TEST_F(SyncTest, AKeywordBookKeepsTheCardsThatComeIn) {
  auto ann = With(Person('1', "Ann", "A"), "a@x.org");
  data::SetField(ann.keyword1, "CLUB");
  WriteRecords({ann, With(Person('1', "Bob", "B"), "b@x.org")});
  dir.Write("DATA/KEYWORDS.DAT", testing_support::Padded("CLUB"));
  Synced({"--keyword", "club"});
  EXPECT_EQ(Cards().size(), 1u);
  WriteCard("new.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cox;Cy;;;\r\nFN:Cy Cox\r\nEND:VCARD\r\n");
  Synced({"--keyword", "club"});
  EXPECT_EQ(Trim(FieldText(RecordOf("Cox").keyword1)), "CLUB");
  Synced({"--keyword", "club"});
  EXPECT_TRUE(dir.Exists("VDIR/new.vcf"));
  EXPECT_EQ(CountOf("Cox"), 1);
  EXPECT_EQ(Cards().size(), 2u);
}

// A pair keeps the scope of its first sync: another one would take the records that left it
// for deleted and remove their cards, so it is refused with nothing changed.
TEST_F(SyncTest, AnotherScopeThanThePairsIsRefused) {
  struct Case {
    std::vector<std::string> first, then;
    bool refused;
  };
  const std::vector<Case> cases = {
      {{}, {"--public-only"}, true},
      {{"--public-only"}, {}, true},
      {{"--keyword", "club"}, {"--keyword", " CLUB"}, false},
      {{"--keyword", "club"}, {"--keyword", "golf"}, true},
      {{"--keyword", "club"}, {}, true},
      {{"--public-only", "--keyword", "club"}, {"--keyword", "club"}, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.Path() / "DATA");
    std::filesystem::remove_all(dir.Path() / "VDIR");
    dir.MakeDirectory("DATA");
    dir.MakeDirectory("VDIR");
    auto ann = With(Person('1', "Ann", "A"), "a@x.org");
    auto bob = With(Person('3', "Bob", "B"), "b@x.org");
    data::SetField(ann.keyword1, "CLUB");
    data::SetField(bob.keyword1, "CLUB");
    WriteRecords({ann, bob, With(Person('1', "Cy", "C"), "c@x.org")});
    dir.Write("DATA/KEYWORDS.DAT", testing_support::Padded("CLUB"));
    Synced(c.first);
    const auto before = Snapshot();
    const testing_support::CliResult r = Sync(c.then);
    const std::string label =
        ::testing::PrintToString(c.first) + " then " + ::testing::PrintToString(c.then);
    if (!c.refused) {
      EXPECT_EQ(r.status, 0) << label << r.err;
      EXPECT_EQ(Snapshot(), before) << label << ": the same scope, nothing changed";
      continue;
    }
    EXPECT_EQ(r.status, 1) << label;
    EXPECT_NE(r.err.find("is synced with"), std::string::npos) << label << r.err;
    EXPECT_EQ(Snapshot(), before) << label;
    // export --vdir is the same sync and keeps to the same scope.
    std::vector<std::string> exported = {"export"};
    exported.insert(exported.end(), c.then.begin(), c.then.end());
    exported.insert(exported.end(), {"--vdir", vdir, data});
    EXPECT_EQ(testing_support::RunCli(exported).status, 1) << label;
    EXPECT_EQ(Snapshot(), before) << label;
    Synced(c.first);
  }
}

// The names of the .vcf files a sync opened.
class OpenedCards : public testing_support::ForwardingHost {
 public:
  int Admit(const testing_support::HostCallInfo& call) override {
    if (call.kind == testing_support::HostCall::kOpen && call.path->ends_with(".vcf"))
      opened.push_back(std::filesystem::path(*call.path).filename().string());
    return 0;
  }
  std::vector<std::string> opened;
};

// A card file where and as it was when last seen is not read again; one whose contents
// changed is, even when its size and modification time were put back.
TEST_F(SyncTest, AnUnchangedCardFileIsNotReadAgain) {
  WriteRecords({With(Person('1', "Ann", "A"), "a@x.org"), With(Person('1', "Bob", "B"), "b@x.org"),
                With(Person('1', "Cid", "C"), "c@x.org")});
  Synced();
  PastTheState();
  // A change, so that the state is written again after every card's last write.
  auto records = Records();
  data::SetField(records[2].phone, "555-3000");
  WriteRecords(records);
  Synced();
  const std::string ann = CardWith("a@x.org"), bob = CardWith("b@x.org");
  PastTheState();

  OpenedCards host;
  CommandIo io;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [](std::string_view) {};
  const auto before = Snapshot();
  ASSERT_EQ(RunConvert({"sync", data, vdir}, host, platform::FsSettings{}, io), 0);
  EXPECT_EQ(Snapshot(), before);
  for (const std::string& name : host.opened)
    EXPECT_TRUE(name != ann && name != bob) << name << " read again";

  // The same size and modification time, other contents, in the same file.
  const auto path = dir.Path() / "VDIR" / ann;
  const auto modified = std::filesystem::last_write_time(path);
  WriteCard(ann, Replaced(Card(ann), "a@x.org", "a@y.org"));
  std::filesystem::last_write_time(path, modified);
  Synced();
  EXPECT_EQ(Email(RecordOf("Ann")), "a@y.org");
}

// A state written before pairs kept their scope still reads, as a pair of no known scope; the
// scope written now comes back as it went in.
TEST(SyncStateTest, ThePairsScopeIsKeptAndAnOlderStateStillReads) {
  const auto older = DecodeSyncState("BRINDLOW VDIR SYNC 1\r\nP 4 0\r\n/v/x\r\n");
  ASSERT_TRUE(older);
  ASSERT_EQ(older->pairs.count("/v/x"), 1u);
  EXPECT_FALSE(older->pairs.at("/v/x").scope);
  SyncState state;
  state.pairs["/v/x"] = SyncPair{SyncScope{true, "CLUB\r\n"}, {}};
  const auto back = DecodeSyncState(EncodeSyncState(state));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pairs.at("/v/x").scope, (SyncScope{true, "CLUB\r\n"}));
  EXPECT_FALSE(DecodeSyncState("BRINDLOW VDIR SYNC 2\r\nP 4 0\r\n/v/x\r\n"));
}

}  // namespace
}  // namespace convert
