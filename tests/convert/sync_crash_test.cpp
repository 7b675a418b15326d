// A sync stopped at any of its file-changing calls, with or without a torn last write,
// leaves each data file and the state old or new, never a contact without its keyword, and
// the next sync ends where an uninterrupted one would have: nothing lost, nothing doubled.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "convert/command.h"
#include "convert/sync_state.h"
#include "support/crash_host.h"
#include "support/fault_host.h"
#include "sync_fixture.h"

namespace convert {
namespace {

using testing_support::Person;

class SyncCrashTest : public SyncFixture {
 protected:
  using Files = std::map<std::string, std::string>;  // "DATA/..." or "VDIR/...": bytes
  // The state without the stamps of the card files, which hold inodes and times that no
  // two runs share.
  Files Read() const {
    Files files;
    for (const auto& [name, entry] : Snapshot()) files[name] = entry.first;
    if (const auto at = files.find("DATA/VDIRSYNC.DAT"); at != files.end())
      if (std::optional<SyncState> state = DecodeSyncState(at->second)) {
        for (auto& [path, pair] : state->pairs)
          for (SyncEntry& e : pair.entries) e.stamp = CardStamp{};
        at->second = EncodeSyncState(*state);
      }
    return files;
  }
  void Restore(const Files& files) const {
    for (const char* where : {"DATA", "VDIR"}) {
      std::filesystem::remove_all(dir.Path() / where);
      dir.MakeDirectory(where);
    }
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  }
  // The sync on host, with UIDs that are the same from one run to the next.
  int Run(testing_support::CrashHost& host) const {
    int uids = 0;
    CommandIo io;
    io.writeOutput = [](std::string_view) {};
    io.writeError = [](std::string_view) {};
    io.newUid = [&uids] {
      const std::string n = std::to_string(++uids);
      return "00000000-0000-4000-8000-" + std::string(12 - n.size(), '0') + n;
    };
    return RunConvert({"sync", data, vdir}, host, platform::FsSettings{}, io);
  }
  static std::string Of(const Files& files, const std::string& name) {
    const auto at = files.find(name);
    return at == files.end() ? "(none)" : at->second;
  }
};

TEST_F(SyncCrashTest, StoppedAtAnyCallTheNextSyncEndsTheSame) {
  std::vector<data::ContactRecord> records = {
      With(Person('1', "Ann", "A", "1"), "a@x.org"), With(Person('1', "Bob", "B"), "b@x.org"),
      With(Person('1', "Cid", "C", "3"), "c@x.org"), With(Person('1', "Dan", "D"), "d@x.org"),
      With(Person('1', "Eve", "E", "5"), "e@x.org")};
  WriteRecords(records);
  Synced();
  // A change of every kind on both sides.
  data::SetField(records[0].phone, "10");                       // Ann changed here
  data::SetField(records[4].lastName, "Eva");                   // Eve renamed
  records.erase(records.begin() + 1);                           // Bob deleted here
  records.push_back(With(Person('1', "Fay", "F"), "f@x.org"));  // new here
  WriteRecords(records);
  const std::string cid = CardWith("c@x.org");
  WriteCard(cid, Replaced(Card(cid), "c@x.org", "cid@new.org"));       // Cid changed there
  std::filesystem::remove(dir.Path() / "VDIR" / CardWith("d@x.org"));  // Dan deleted there
  WriteCard("phone.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone\r\nN:Gil;G;;;\r\nFN:G Gil\r\n"
            "CATEGORIES:NEWWORD\r\nEND:VCARD\r\n");  // new there, with a new keyword
  const Files before = Read();

  testing_support::CrashHost host;
  host.StopAt(0);
  ASSERT_EQ(Run(host), 0);
  const long long calls = host.ChangingCalls();
  const Files after = Read();
  ASSERT_NE(Of(after, "DATA/KEYWORDS.DAT"), Of(before, "DATA/KEYWORDS.DAT"));
  ASSERT_NE(Of(after, "DATA/CONTACTS.DAT"), Of(before, "DATA/CONTACTS.DAT"));
  ASSERT_GT(calls, 10);

  for (long long n = 1; n <= calls; ++n) {
    for (const bool tear : {false, true}) {
      SCOPED_TRACE("stopped at call " + std::to_string(n) + (tear ? ", torn" : ""));
      Restore(before);
      host.StopAt(n, tear);
      EXPECT_THROW(Run(host), testing_support::HostStopped);
      host.CloseAll();
      const Files stopped = Read();
      for (const char* name : {"DATA/CONTACTS.DAT", "DATA/KEYWORDS.DAT", "DATA/VDIRSYNC.DAT"}) {
        std::string now = Of(stopped, name);
        // Opening a keyword file makes an empty one, which holds what no file holds.
        if (now.empty() && Of(before, name) == "(none)") now = "(none)";
        EXPECT_TRUE(now == Of(before, name) || now == Of(after, name)) << name;
      }
      EXPECT_FALSE(Of(stopped, "DATA/CONTACTS.DAT") == Of(after, "DATA/CONTACTS.DAT") &&
                   Of(stopped, "DATA/KEYWORDS.DAT") == Of(before, "DATA/KEYWORDS.DAT"))
          << "a contact without its keyword";
      host.StopAt(0);
      EXPECT_EQ(Run(host), 0);
      const Files again = Read();
      EXPECT_TRUE(again == after);
      if (again != after)
        for (const auto& [name, bytes] : again)
          if (Of(after, name) != bytes) ADD_FAILURE() << "differs: " << name;
    }
  }
}

// A full disk while a new data file or the state is written: every one of them is written
// whole before any takes its place, so the failure changes none, leaves no temporary file,
// and the next sync does the whole work.
TEST_F(SyncCrashTest, AFullDiskChangesNoDataFileAndTheNextSyncFinishes) {
  const char* temporaries[] = {"TEMPKEYS.$$$", "/TEMP.$$$", "SYNCTEMP.$$$"};
  WriteRecords({With(Person('1', "Ann", "A", "1"), "a@x.org")});
  Synced();
  WriteCard("phone.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone\r\nN:Gil;G;;;\r\nFN:G Gil\r\n"
            "CATEGORIES:NEWWORD\r\nEND:VCARD\r\n");
  const Files before = Read();
  for (const char* temporary : temporaries) {
    SCOPED_TRACE(temporary);
    Restore(before);
    testing_support::FaultHost host;
    host.Fail(testing_support::HostCall::kOpenForWriting, ENOSPC, temporary);
    CommandIo io;
    std::string err;
    io.writeOutput = [](std::string_view) {};
    io.writeError = [&](std::string_view text) { err += text; };
    EXPECT_EQ(RunConvert({"sync", data, vdir}, host, platform::FsSettings{}, io), 1);
    EXPECT_NE(err.find("Disk full"), std::string::npos) << err;
    EXPECT_TRUE(Read() == before);
    Synced();
    EXPECT_EQ(CountOf("Gil"), 1);
    EXPECT_EQ(Cards().size(), 2u);
  }
}

}  // namespace
}  // namespace convert
