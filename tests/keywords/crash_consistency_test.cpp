// The keyword commands stopped at every file-changing call in turn, the way a kill or a power
// cut would stop them: the files read afresh afterwards hold the state before the command or
// the state after it, every record exactly once, and no contact carries a keyword that the
// list lacks (the list may for a moment hold a keyword that no contact carries yet).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/keyword_sort.h"
#include "keyword_files.h"
#include "keywords/add_keyword.h"
#include "keywords/remove_keyword.h"
#include "keywords/replace_keyword.h"
#include "platform/key.h"
#include "support/crash_host.h"
#include "support/power_loss_host.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::operator+;
using keyword_tests::Holder;
using keyword_tests::KeywordBytes;
using keyword_tests::Padded;
using keyword_tests::PaddedAll;
using keyword_tests::Records;
using keyword_tests::RenamedSlots;
using keyword_tests::Slots;
using keyword_tests::Typed;
using platform::Char;
using platform::Key;
using testing_support::CrashHost;
using testing_support::HostStopped;
using Words = std::vector<std::string>;

const Words kList = {"CLUB", "FISH", "FRIENDS", "~home"};

// A few dozen contacts, each keyword of the list in some slot of some of them.
std::vector<data::ContactRecord> SomeHolders() {
  const Words slots = {"CLUB", "", "FRIENDS", "FISH", "", "~home", "FRIENDS"};
  std::vector<data::ContactRecord> records;
  for (std::size_t i = 0; i < 36; ++i) {
    records.push_back(Holder("NAME" + std::to_string(100 + i), slots[i % slots.size()],
                             slots[(i / 2) % slots.size()], slots[(i / 3 + 2) % slots.size()]));
  }
  return records;
}

struct Command {
  const char* name;
  Words listBefore;
  std::function<void(app::App&)> run;
  std::vector<Key> keys;
  Words listAfter;
  std::vector<Words> listBetween;  // a list that may stand for a moment in between
  const char* slotsFrom;           // the slots the command changes (nullptr: none)
  const char* slotsTo;
  bool contactsMayKeepIt;  // the user chose to keep the removed keyword in the contacts
};

class KeywordCrashTest : public keyword_tests::KeywordCommandTest {
 protected:
  // Runs the command on fresh files, stopped at call stopAt (0: not at all). True when it
  // stopped.
  bool RunOnce(const Command& c, long long stopAt, bool tear,
               testing_support::PowerLossHost* lossy = nullptr) {
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes(c.listBefore));
    WriteHostFile("DATA/CONTACTS.DAT", contactsBefore);
    for (const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
      if (entry.path().extension() == ".$$$") std::filesystem::remove(entry.path());
    if (lossy != nullptr) lossy->Reset();
    crash.StopAt(stopAt, tear);
    bool stopped = false;
    {
      platform::Screen scr;
      platform::ScriptedTerminal term{scr};
      platform::FsSettings settings;
      settings.drives['C'] = Root().string();
      platform::DosFs disk(lossy != nullptr ? static_cast<platform::Host&>(*lossy) : crash,
                           settings);
      app::App a(scr, term, disk, clock);
      a.dataPath = "C:\\DATA\\";
      for (Key k : c.keys) term.Add(k);
      try {
        c.run(a);
      } catch (const HostStopped&) {
        stopped = true;
      }
    }
    crash.CloseAll();  // the process has ended
    return stopped;
  }

  const std::string contactsBefore = testing_support::RecordBytes(SomeHolders());
  CrashHost crash;
  testing_support::PowerLossHost power{crash, Root(), Root().string() + ".stash"};
};

TEST_F(KeywordCrashTest, EveryStopLeavesTheFilesBeforeOrAfterAndConsistent) {
  const std::vector<Key> third = {keys::kDown, keys::kDown, keys::kEnter};
  const std::vector<Key> second = {keys::kDown, keys::kEnter};
  const Command commands[] = {
      {"add",
       kList,
       keywords::AddKeyword,
       Typed("NEW", 'P'),
       {"CLUB", "FISH", "FRIENDS", "NEW", "~home"},
       {},
       nullptr,
       nullptr,
       false},
      {"sort of what a merge appended",
       {"~home", "FRIENDS", "CLUB", "FISH"},
       data::SortKeywordFile,
       {},
       kList,
       {},
       nullptr,
       nullptr,
       false},
      {"replace by a new keyword",
       kList,
       keywords::ReplaceKeyword,
       third + Typed("FAMILY", 'P'),
       {"CLUB", "FAMILY", "FISH", "~home"},
       {{"CLUB", "FAMILY", "FISH", "FRIENDS", "~home"}},
       "FRIENDS",
       "FAMILY",
       false},
      {"replace by a personal keyword",
       kList,
       keywords::ReplaceKeyword,
       second + Typed("fish", 'R'),
       {"CLUB", "FRIENDS", "~fish", "~home"},
       {{"CLUB", "FISH", "FRIENDS", "~fish", "~home"}},
       "FISH",
       "~fish",
       false},
      {"replace by a keyword already listed",
       kList,
       keywords::ReplaceKeyword,
       third + Typed("CLUB", 'P'),
       {"CLUB", "CLUB", "FISH", "~home"},
       {},
       "FRIENDS",
       "CLUB",
       false},
      {"replace one of two equal records",
       {"CLUB", "FISH", "FRIENDS", "FRIENDS", "~home"},
       keywords::ReplaceKeyword,
       third + Typed("PALS", 'P'),
       {"CLUB", "FISH", "FRIENDS", "PALS", "~home"},
       {},
       "FRIENDS",
       "PALS",
       false},
      {"remove from the list and the contacts",
       kList,
       keywords::RemoveKeyword,
       third + std::vector<Key>{Char('y'), Char('y')},
       {"CLUB", "FISH", "~home"},
       {},
       "FRIENDS",
       "",
       false},
      {"remove from the list only",
       kList,
       keywords::RemoveKeyword,
       third + std::vector<Key>{Char('n')},
       {"CLUB", "FISH", "~home"},
       {},
       nullptr,
       nullptr,
       true},
  };
  for (const Command& c : commands) {
    const std::string contactsAfter =
        c.slotsFrom ? RenamedSlots(contactsBefore, c.slotsFrom, c.slotsTo) : contactsBefore;
    ASSERT_FALSE(RunOnce(c, 0, false)) << c.name;
    const long long calls = crash.ChangingCalls();
    ASSERT_EQ(Keywords(), PaddedAll(c.listAfter)) << c.name;
    ASSERT_EQ(Contacts(), contactsAfter) << c.name;

    std::vector<std::vector<std::string>> lists = {PaddedAll(c.listBefore), PaddedAll(c.listAfter)};
    for (const Words& between : c.listBetween) lists.push_back(PaddedAll(between));
    auto expectConsistent = [&](const std::string& at) {
      const std::vector<std::string> list = Keywords();
      EXPECT_NE(std::find(lists.begin(), lists.end(), list), lists.end()) << at;
      const std::string people = Contacts();
      EXPECT_TRUE(people == contactsBefore || people == contactsAfter) << at;
      if (c.contactsMayKeepIt) return;
      const std::set<std::string> listed(list.begin(), list.end());
      std::set<std::string> unlisted;
      for (const auto& slots : Slots(people))
        for (const std::string& slot : slots)
          if (slot != Padded("") && !listed.contains(slot)) unlisted.insert(slot);
      EXPECT_TRUE(unlisted.empty())
          << at << ": a contact carries \"" << *unlisted.begin() << "\", which the list lacks";
    };
    for (long long n = 1; n <= calls; ++n) {
      for (const bool tear : {false, true}) {
        const std::string at = std::string(c.name) + ", stopped at call " + std::to_string(n) +
                               (tear ? " (torn)" : "");
        ASSERT_TRUE(RunOnce(c, n, tear)) << at;
        expectConsistent(at);
      }
      // A power cut at the stop: nothing lost, everything unflushed lost, or all but one rename.
      std::size_t renames = 0;
      for (std::size_t variant = 0; variant < 2 + renames; ++variant) {
        ASSERT_TRUE(RunOnce(c, n, false, &power));
        if (variant == 0) renames = power.UnflushedRenames();
        power.Lose(variant == 0   ? testing_support::PowerLoss::kNothing
                   : variant == 1 ? testing_support::PowerLoss::kEverything
                                  : testing_support::PowerLoss::kOneRename,
                   variant >= 2 ? variant - 2 : 0);
        expectConsistent(std::string(c.name) + ", power cut at call " + std::to_string(n) +
                         ", way " + std::to_string(variant));
      }
    }
  }
}

}  // namespace
