// The two-way journey a user makes with the README's recipe: brindlow-convert sync between
// the data directory and a vdir, vdirsyncer between the vdir and a Radicale server on
// 127.0.0.1, a phone's edits made as a phone makes them (PUT and DELETE over HTTP), khard
// working on the vdir, and rounds with no change that must leave every file and ETag alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "interop_support.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace interop {
namespace {

using data::FieldText;
using data::Trim;

// Holds both sides of the sync and reads them back from disk or from the server on each call, so
// checks see the present state and not a cached one. The test must set server and vdirsyncer
// before it calls a method that uses them.
class SyncJourney : public ::testing::Test {
 protected:
  SyncJourney() {
    home = dir.Path() / "home";
    std::filesystem::create_directories(home);
    dir.MakeDirectory("VDIR");
    dir.MakeDirectory("status");
    data = dir.HostPath("DATA");
    vdir = dir.HostPath("VDIR");
  }
  // Copies the file's bytes into an array of records; its length divided by the record size gives
  // the count, so an empty file gives none.
  std::vector<data::ContactRecord> Records() const {
    const std::string bytes = dir.Read("DATA/CONTACTS.DAT");
    std::vector<data::ContactRecord> records(bytes.size() / sizeof(data::ContactRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(data::ContactRecord));
    return records;
  }
  std::vector<data::ContactRecord> WithEmail(const std::string& email) const {
    std::vector<data::ContactRecord> found;
    for (const auto& r : Records())
      if (Trim(FieldText(r.email)) == email) found.push_back(r);
    return found;
  }
  // ASSERT_EQ needs a void function and returns only from here: after a failed command the test is
  // marked failed but goes on.
  void Run(const std::string& command) const {
    const Ran ran = RunCommand(command, home);
    ASSERT_EQ(ran.status, 0) << command << "\n" << ran.out;
  }
  void BrindlowSync() const { Run(Convert({"sync", data, vdir})); }
  void VdirsyncerSync() const { Run(vdirsyncer + " sync"); }
  // Each card on the server: its file name in the server's storage, its text.
  std::map<std::string, std::string> ServerCards() const {
    std::map<std::string, std::string> cards;
    for (const auto& path : server->StoredCards()) cards[path.filename().string()] = ReadFile(path);
    return cards;
  }
  // Expects exactly one card with the text. With none it returns an empty name, and with several
  // the first by file name, and the test fails in both cases.
  std::string ServerCardWith(const std::string& text) const {
    std::vector<std::string> names;
    for (const auto& [name, card] : ServerCards())
      if (card.find(text) != std::string::npos) names.push_back(name);
    EXPECT_EQ(names.size(), 1u) << text;
    return names.empty() ? "" : names.front();
  }
  int ServerCardsWith(const std::string& text) const {
    int n = 0;
    for (const auto& [name, card] : ServerCards()) n += card.find(text) != std::string::npos;
    return n;
  }
  // Every href and ETag the server reports, as a client sees them.
  std::set<std::string> ETags() const {
    // Depth 1 asks for the collection and its direct members, so the address book's own ETag is in
    // the answer as well.
    const Ran ran = RunCommand(
        "curl -sS -X PROPFIND -H 'Depth: 1' -H 'Content-Type: application/xml' --data "
        "'<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>' " +
            Quote(server->AddressBookUrl()),
        home);
    EXPECT_EQ(ran.status, 0) << ran.out;
    std::set<std::string> tags;
    // The namespace prefix is optional because servers choose it freely: <getetag> and <D:getetag>
    // both match. The capture ends at the next <, and only the ETag is kept, not the href.
    const std::regex tag("<(?:[A-Za-z]+:)?getetag>([^<]*)<");
    for (auto it = std::sregex_iterator(ran.out.begin(), ran.out.end(), tag);
         it != std::sregex_iterator(); ++it)
      tags.insert((*it)[1]);
    return tags;
  }
  // A write changes the time even if the content stays the same, which comparing texts would miss.
  std::map<std::string, std::filesystem::file_time_type> VdirTimes() const {
    std::map<std::string, std::filesystem::file_time_type> times;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "VDIR"))
      times[e.path().filename().string()] = e.last_write_time();
    return times;
  }
  // The card goes through a file and --data-binary so that its CRLF line ends stay intact. -f
  // makes curl fail on an HTTP error status, which Run then reports.
  void Put(const std::string& name, const std::string& card) const {
    const std::string file = (home / "put.vcf").string();
    WriteFile(file, card);
    Run("curl -sS -f -X PUT -H 'Content-Type: text/vcard; charset=utf-8' --data-binary @" +
        Quote(file) + " " + Quote(server->AddressBookUrl() + name));
  }

  testing_support::TempDir dir;
  std::filesystem::path home;
  std::string data;
  std::string vdir;
  // Declared after dir and so destroyed before it: the server process ends while dir still exists.
  std::unique_ptr<RadicaleServer> server;
  std::string vdirsyncer;
};

// The total stays at 200 throughout: the phone's edits and Brindlow's each delete one contact and
// add one, so a doubled or lost card shows in the count. Contacts are found by e-mail address,
// since their place in the file can change.
TEST_F(SyncJourney, TheBookStaysOneOnBrindlowTheServerAndKhard) {
  for (const auto& [program, package] :
       std::vector<std::pair<std::string, std::string>>{{"radicale", "radicale"},
                                                        {"vdirsyncer", "vdirsyncer"},
                                                        {"curl", "curl"},
                                                        {"khard", "khard"}})
    ASSERT_FALSE(Which(program).empty()) << Missing(program, package);
  auto records = JourneyContacts(200);
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  server = std::make_unique<RadicaleServer>(dir.Path() / "radicale");
  ASSERT_TRUE(server->Started()) << "Radicale did not start: " << server->Log();
  const std::string config = dir.HostPath("vdirsyncer.conf");
  // collections = null pairs the two storages directly, one folder with one address book, with no
  // collections below them.
  WriteFile(config, "[general]\nstatus_path = \"" + dir.HostPath("status") + "/\"\n\n" +
                        "[pair brindlow]\na = \"brindlow_vdir\"\nb = \"server\"\n"
                        "collections = null\n\n"
                        "[storage brindlow_vdir]\ntype = \"filesystem\"\npath = \"" +
                        vdir +
                        "/\"\nfileext = \".vcf\"\n\n"
                        "[storage server]\ntype = \"carddav\"\nurl = \"" +
                        server->AddressBookUrl() +
                        "\"\nusername = \"brindlow\"\npassword = \"brindlow\"\n");
  vdirsyncer = "vdirsyncer -c " + Quote(config);

  // Up: every contact once.
  BrindlowSync();
  // vdirsyncer refuses to sync a pair that hasn't been discovered, so this comes once before the
  // first sync.
  Run(vdirsyncer + " discover");
  VdirsyncerSync();
  ASSERT_EQ(ServerCards().size(), 200u);

  // A phone edits one card (a new e-mail address, a second number and a birthday), deletes
  // one and adds one.
  const std::string edited = Trim(FieldText(records[10].email));
  const std::string gone = Trim(FieldText(records[20].email));
  const std::string editedName = ServerCardWith(edited);
  std::string card = ServerCards()[editedName];
  card.replace(card.find(edited), edited.size(), "moved@example.net");
  // END:VCARD is 9 characters long and is put back after the two new lines, which leaves them
  // inside the card.
  card.replace(card.find("END:VCARD"), 9,
               "TEL;TYPE=cell:+1 555 0100\r\nBDAY:1970-04-01\r\nEND:VCARD");
  Put(editedName, card);
  Run("curl -sS -f -X DELETE " + Quote(server->AddressBookUrl() + ServerCardWith(gone)));
  Put("phone-made.vcf",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Phone//EN\r\nUID:phone-made\r\nN:Okafor;Ngozi;;;\r\n"
      "FN:Ngozi Okafor\r\nTEL;TYPE=CELL:+234 1 555\r\nEMAIL:ngozi@example.net\r\nEND:VCARD\r\n");
  // The change starts at the server, so vdirsyncer has to bring it to the vdir before Brindlow can
  // read it; after edits in Brindlow the order is the reverse.
  VdirsyncerSync();
  BrindlowSync();
  EXPECT_EQ(WithEmail("moved@example.net").size(), 1u);
  EXPECT_EQ(WithEmail(edited).size(), 0u);
  EXPECT_EQ(WithEmail(gone).size(), 0u);
  EXPECT_EQ(WithEmail("ngozi@example.net").size(), 1u);
  EXPECT_EQ(Records().size(), 200u);

  // In Brindlow: the phone's edited record edited again, one deleted, one added, one renamed.
  records = Records();
  // Searches afresh on each call, because the erase below invalidates iterators and shifts the
  // records after it. The address must be in records, since callers use the result directly.
  const auto at = [&](const std::string& email) {
    return std::find_if(records.begin(), records.end(),
                        [&](const auto& r) { return Trim(FieldText(r.email)) == email; });
  };
  data::SetField(at("moved@example.net")->phone, "555-0199");
  const std::string deleted = Trim(FieldText(records[30].email));
  records.erase(at(deleted));
  const std::string renamed = Trim(FieldText(records[40].email));
  const bool renamedIsOrganization = data::IsOrganization(data::CategoryOf(*at(renamed)));
  // Takes the line from UID: up to the carriage return, so "UID:abc\r\n" gives "UID:abc". The
  // check after the sync looks for it unchanged, and the khard query later cuts off the first 4
  // characters.
  const std::string renamedUid = [&] {
    const std::string text = ServerCards()[ServerCardWith(renamed)];
    const auto from = text.find("UID:");
    return text.substr(from, text.find('\r', from) - from);
  }();
  // An organization is shown by its organization and a person by first and last name, so the field
  // changed depends on the kind.
  if (renamedIsOrganization)
    data::SetField(at(renamed)->organization, "Renamed Holdings");
  else
    data::SetField(at(renamed)->lastName, "Renamed");
  auto added = data::BlankRecord('1');
  data::SetField(added.lastName, "Newcomer");
  data::SetField(added.firstName, "Nia");
  data::SetField(added.email, "nia@example.org");
  records.push_back(added);
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  BrindlowSync();
  VdirsyncerSync();
  // Lets Brindlow take in whatever vdirsyncer may have written to the vdir, so that the state is
  // settled before the checks.
  BrindlowSync();

  const auto cards = ServerCards();
  EXPECT_EQ(cards.size(), 200u) << "nothing doubled, nothing lost";
  // The card has to hold both edits: the number set in Brindlow and the birthday and cell number
  // added by the phone.
  const std::string editedCard = cards.at(ServerCardWith("moved@example.net"));
  for (const char* kept : {"555-0199", "BDAY:1970-04-01", "TEL;TYPE=cell:+1 555 0100"})
    EXPECT_NE(editedCard.find(kept), std::string::npos) << kept << "\n" << editedCard;
  EXPECT_EQ(ServerCardsWith(deleted), 0) << "a contact deleted in Brindlow leaves the server";
  EXPECT_NE(ServerCardWith("nia@example.org"), "");
  const std::string renamedCard = cards.at(ServerCardWith(renamed));
  // The line end makes this a match of the whole UID, not of a longer one that starts the same
  // way.
  EXPECT_NE(renamedCard.find(renamedUid + "\r\n"), std::string::npos) << renamedCard;
  EXPECT_NE(renamedCard.find("Renamed"), std::string::npos) << renamedCard;
  EXPECT_EQ(Records().size(), 200u);

  // Rounds without a change: no file of the vdir written, no ETag of the server changed.
  const auto times = VdirTimes();
  const auto tags = ETags();
  ASSERT_EQ(tags.size(), 201u) << "each card's and the address book's";
  const std::string contacts = dir.Read("DATA/CONTACTS.DAT");
  for (int round = 0; round < 3; ++round) {
    BrindlowSync();
    VdirsyncerSync();
    BrindlowSync();
  }
  EXPECT_EQ(VdirTimes(), times);
  EXPECT_EQ(ETags(), tags);
  EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT"), contacts);

  // khard edits a card of the same vdir; the next sync brings the edit into Brindlow and,
  // through vdirsyncer, to the server.
  WriteFile(home / "khard.conf", "[addressbooks]\n[[brindlow]]\npath = " + vdir + "\n");
  const std::string khard = "khard -c " + Quote((home / "khard.conf").string());
  // "UID:abc" becomes "uid:abc", a khard query that picks the card by its identifier and not by
  // the name, which has changed.
  const std::string uid = "uid:" + renamedUid.substr(4);
  Run(khard + " show --format yaml " + Quote(uid) + " > " + Quote((home / "card.yaml").string()));
  std::string yaml = ReadFile(home / "card.yaml");
  ASSERT_NE(yaml.find(renamed), std::string::npos) << yaml;
  yaml.replace(yaml.find(renamed), renamed.size(), "khard@example.org");
  WriteFile(home / "card.yaml", yaml);
  // khard asks before it changes the card; the answer comes on its standard input.
  Run("sh -c " + Quote("echo y | " + khard + " edit -i " + Quote((home / "card.yaml").string()) +
                       " " + Quote(uid)));
  BrindlowSync();
  EXPECT_EQ(WithEmail("khard@example.org").size(), 1u);
  EXPECT_EQ(WithEmail(renamed).size(), 0u);
  VdirsyncerSync();
  EXPECT_NE(ServerCardWith("khard@example.org"), "");
  EXPECT_EQ(ServerCards().size(), 200u);
}

}  // namespace
}  // namespace interop
