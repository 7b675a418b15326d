// A Radicale CardDAV server on 127.0.0.1 and vdirsyncer carry a --vdir export to the server
// and back, and a contact deleted in Brindlow leaves the server after the next export and
// sync.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop_support.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace interop {
namespace {

std::string Storage(const std::string& name, const std::string& path) {
  return "[storage " + name + "]\ntype = \"filesystem\"\npath = \"" + path +
         "/\"\nfileext = \".vcf\"\n\n";
}

// The same kind of section for the server side; both end in a blank line so that sections can be
// joined directly.
std::string Server(const std::string& name, const std::string& url) {
  return "[storage " + name + "]\ntype = \"carddav\"\nurl = \"" + url +
         "\"\nusername = \"brindlow\"\npassword = \"brindlow\"\n\n";
}

// Two pairs share one address book: publish carries PUBLISHED up, fetch brings the cards down into
// FETCHED, so the import reads only what went through the server.
TEST(CardDav, VdirsyncerCarriesAnExportToRadicaleAndBack) {
  ASSERT_FALSE(Which("radicale").empty()) << Missing("radicale", "radicale");
  ASSERT_FALSE(Which("vdirsyncer").empty()) << Missing("vdirsyncer", "vdirsyncer");
  testing_support::TempDir dir;
  const auto home = dir.Path() / "home";
  std::filesystem::create_directories(home);
  auto records = JourneyContacts(30);
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  dir.MakeDirectory("PUBLISHED");
  dir.MakeDirectory("FETCHED");
  dir.MakeDirectory("COPY");
  dir.MakeDirectory("status");

  RadicaleServer server(dir.Path() / "radicale");
  ASSERT_TRUE(server.Started()) << "Radicale did not start: " << server.Log();
  const std::string config = dir.HostPath("vdirsyncer.conf");
  // With collections = null each storage is itself the collection, so the URL must be that of the
  // address book. On a conflict the export wins in publish and the server wins in fetch.
  WriteFile(config, "[general]\nstatus_path = \"" + dir.HostPath("status") + "/\"\n\n" +
                        "[pair publish]\na = \"published\"\nb = \"server_up\"\n"
                        "collections = null\nconflict_resolution = \"a wins\"\n\n" +
                        Storage("published", dir.HostPath("PUBLISHED")) +
                        Server("server_up", server.AddressBookUrl()) +
                        "[pair fetch]\na = \"fetched\"\nb = \"server_down\"\n"
                        "collections = null\nconflict_resolution = \"b wins\"\n\n" +
                        Storage("fetched", dir.HostPath("FETCHED")) +
                        Server("server_down", server.AddressBookUrl()));
  const std::string vdirsyncer = "vdirsyncer -c " + Quote(config);
  auto sync = [&](const std::string& pair) {
    const Ran ran = RunCommand(vdirsyncer + " sync " + pair, home);
    EXPECT_EQ(ran.status, 0) << pair << ": " << ran.out;
  };

  const Ran exported = RunCommand(
      Convert({"export", "--vdir", dir.HostPath("PUBLISHED"), dir.HostPath("DATA")}), home);
  ASSERT_EQ(exported.status, 0) << exported.out;
  // vdirsyncer refuses to sync a pair that it has not discovered, so this comes before the first
  // sync.
  const Ran discovered = RunCommand(vdirsyncer + " discover", home);
  ASSERT_EQ(discovered.status, 0) << discovered.out;
  sync("publish");
  EXPECT_EQ(server.StoredCards().size(), records.size());
  sync("fetch");

  const Ran imported =
      RunCommand(Convert({"import", dir.HostPath("COPY"), dir.HostPath("FETCHED")}), home);
  ASSERT_EQ(imported.status, 0) << imported.out;
  // Compares the whole files, so the order of the records counts too. EXPECT_TRUE keeps a failure
  // from printing both binary files.
  EXPECT_TRUE(dir.Read("COPY/CONTACTS.DAT") == dir.Read("DATA/CONTACTS.DAT"))
      << "the records that came back differ from those that left";

  // The user deletes a contact in Brindlow; the next export and sync take it off the server.
  const data::ContactRecord gone = records[3];
  // The copy in gone is needed because the erase moves the later records down: records[3] is now
  // the former records[4], and 29 of 30 remain.
  records.erase(records.begin() + 3);
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  // Exports into the same folder as before. vdirsyncer deletes a card on the server when its file
  // was there at the last sync and is now gone, so the count below also depends on the export
  // removing that file.
  const Ran again = RunCommand(
      Convert({"export", "--vdir", dir.HostPath("PUBLISHED"), dir.HostPath("DATA")}), home);
  ASSERT_EQ(again.status, 0) << again.out;
  sync("publish");
  const auto cards = server.StoredCards();
  EXPECT_EQ(cards.size(), records.size());
  // The search is for the email, which must not be empty or part of another contact's card: find
  // gives 0 for an empty string, and every card would fail.
  const std::string goneName = data::Trim(data::FieldText(gone.email));
  for (const auto& card : cards)
    EXPECT_EQ(ReadFile(card).find(goneName), std::string::npos) << card;
}

}  // namespace
}  // namespace interop
