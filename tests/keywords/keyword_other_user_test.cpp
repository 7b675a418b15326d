// Two users on one data directory while one of them sits at a question of a keyword command:
// the other is never kept waiting, and when the answer comes the command works on the list as
// the other user left it (the keyword gone: not found; moved: changed where it stands now).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "keywords/add_keyword.h"
#include "keywords/keyword_dialogue.h"
#include "keywords/remove_keyword.h"
#include "keywords/replace_keyword.h"
#include "platform/key.h"
#include "support/foreign_lock.h"
#include "support/forwarding_terminal.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::operator+;
using keyword_tests::Holder;
using keyword_tests::Padded;
using keyword_tests::PaddedAll;
using keyword_tests::RenamedSlots;
using keyword_tests::Typed;
using platform::Char;
using platform::Key;
using platform::LockKind;
using testing_support::ForeignLock;
using testing_support::OtherUser;
using Words = std::vector<std::string>;

// The scripted keys, with a look at the files before every key that the user is waited for.
class WatchedTerminal final : public testing_support::ForwardingTerminal {
 public:
  // The callback runs inside ReadKey, before the key is fetched, so it sees the screen and the
  // files just as they are while the user is being waited for.
  WatchedTerminal(platform::Terminal& inner, std::function<void()> beforeKey)
      : ForwardingTerminal(inner), beforeKey_(std::move(beforeKey)) {}
  Key ReadKey() override {
    beforeKey_();
    return ForwardingTerminal::ReadKey();
  }

 private:
  std::function<void()> beforeKey_;
};

// Picks the third row of the list, which is FRIENDS in the list that every case starts from.
const std::vector<Key> kThird = {keys::kDown, keys::kDown, keys::kEnter};

// One interleaving of two commands: the first user's runs up to the question, the other user's
// runs there, and then the first goes on with its remaining keys. The expected list and slots are
// those after both have finished.
struct Meanwhile {
  const char* name;
  void (*command)(app::App&);  // the first user's
  std::vector<Key> keys;
  int questionRow;  // where the question the first user sits at stands, at column 62 or 63
  const char* question;
  void (*otherCommand)(app::App&);
  std::vector<Key> otherKeys;
  Words listAfter;
  std::vector<std::pair<const char*, const char*>> slotChanges;  // in turn
  bool notFound;  // the first user is told that the keyword is not found
};

class KeywordOtherUserTest : public keyword_tests::KeywordCommandTest {};

// The search is given the record number where the keyword was read, here 3, and answers with a
// number counted from 1, or 0 when it is gone. Among equal records the distance from the old place
// decides: with FRIENDS at 1 and 4, record 4 is one step away and record 1 is two, so 4 is found.
// At 2 and 4 both are one step away, and the lower number wins.
TEST(FindKeywordAgainTest, TheKeywordAsReadWhereItStandsNow) {
  const auto list = [](const Words& words) {
    std::vector<data::KeywordRecord> records(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) data::SetField(records[i].keyword, words[i]);
    return records;
  };
  data::KeywordRecord friends{};
  data::SetField(friends.keyword, "FRIENDS");
  const struct {
    const char* name;
    Words now;
    long long found;
  } cases[] = {
      {"still in its place", {"CLUB", "FISH", "FRIENDS"}, 3},
      {"one added in front", {"ANTS", "CLUB", "FISH", "FRIENDS"}, 4},
      {"one removed in front", {"FISH", "FRIENDS"}, 2},
      {"gone", {"CLUB", "FISH", "PALS"}, 0},
      {"two like it: the nearer", {"FRIENDS", "CLUB", "FISH", "FRIENDS"}, 4},
      {"as near on both sides: the one in front", {"CLUB", "FRIENDS", "X", "FRIENDS"}, 2},
      {"case counts", {"CLUB", "FISH", "Friends"}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keywords::FindKeywordAgain(list(c.now), 3, friends), c.found) << c.name;
}

TEST_F(KeywordOtherUserTest, TheOtherUserWorksWhileTheFirstSitsAtAQuestion) {
  const Meanwhile cases[] = {
      {"replace, the other user removes the keyword",
       keywords::ReplaceKeyword,
       kThird + Typed("FAMILY", 'P'),
       19,
       " Replacement ?",
       keywords::RemoveKeyword,
       kThird + std::vector<Key>{Char('y'), Char('y')},
       {"CLUB", "FISH", "~home"},
       {{"FRIENDS", ""}},
       true},
      {"replace, the other user renames the keyword",
       keywords::ReplaceKeyword,
       kThird + Typed("FAMILY", 'P'),
       19,
       " Replacement ?",
       keywords::ReplaceKeyword,
       kThird + Typed("PALS", 'P'),
       {"CLUB", "FISH", "PALS", "~home"},
       {{"FRIENDS", "PALS"}},
       true},
      {"replace, the other user adds a keyword in front",
       keywords::ReplaceKeyword,
       kThird + Typed("FAMILY", 'P'),
       19,
       " Replacement ?",
       keywords::AddKeyword,
       Typed("ANTS", 'P'),
       {"ANTS", "CLUB", "FAMILY", "FISH", "~home"},
       {{"FRIENDS", "FAMILY"}},
       false},
      {"remove, the other user adds a keyword in front",
       keywords::RemoveKeyword,
       kThird + std::vector<Key>{Char('y'), Char('y')},
       10,
       "records ? (y/N)",
       keywords::AddKeyword,
       Typed("ANTS", 'P'),
       {"ANTS", "CLUB", "FISH", "~home"},
       {{"FRIENDS", ""}},
       false},
      {"remove, the other user removed it first",
       keywords::RemoveKeyword,
       kThird + std::vector<Key>{Char('n')},
       10,
       "records ? (y/N)",
       keywords::RemoveKeyword,
       kThird + std::vector<Key>{Char('n')},
       {"CLUB", "FISH", "~home"},
       {},
       false},
      {"add, the other user adds too",
       keywords::AddKeyword,
       Typed("NEW", 'P'),
       19,
       " NEW KEYWORD ?",
       keywords::AddKeyword,
       Typed("ANTS", 'P'),
       {"ANTS", "CLUB", "FISH", "FRIENDS", "NEW", "~home"},
       {},
       false},
  };
  for (const Meanwhile& c : cases) {
    StoreKeywords({"CLUB", "FISH", "FRIENDS", "~home"});
    // FRIENDS stands in the first, second and third slot of one contact each, so a change that
    // misses a slot shows up. Dorn does not carry it and must come through unchanged.
    StoreContacts({Holder("Ames", "FRIENDS"), Holder("Baker", "CLUB", "FRIENDS"),
                   Holder("Cole", "FISH", "", "FRIENDS"), Holder("Dorn", "~home")});
    const std::string contactsBefore = Contacts();
    // Removes what the previous case left on the screen, where an old question could set off the
    // other user too early.
    screen.Cls();
    OtherUser other(Root());
    // The question can stay on the screen for several keys, for example while FAMILY is typed
    // letter by letter. The flag keeps the other user's command from running again at each of
    // them.
    bool otherWent = false;
    int keysWhileHeld = 0;
    WatchedTerminal watched(terminal, [&] {
      // Tried at every key, not just at the question, so a file held during the picking of the
      // keyword counts as well. Both files must be free for writing.
      const bool free = ForeignLock::CanLock(HostFile("DATA/KEYWORDS.DAT"), LockKind::kWrite) &&
                        ForeignLock::CanLock(HostFile("DATA/CONTACTS.DAT"), LockKind::kWrite);
      if (!free) ++keysWhileHeld;
      // Eighteen columns from column 62 are enough for the question whether it starts there or one
      // column further on.
      const std::string shown = RowText(c.questionRow, 62, 18);
      if (!otherWent && shown.find(c.question) != std::string::npos) {
        otherWent = true;
        // Called from within the first user's ReadKey, so the order is fixed: the first command
        // has put its question but not yet received the key. In the case where ANTS is added,
        // FRIENDS moves from record 3 to 4 during this call, and the first user must still replace
        // FRIENDS and not FISH.
        other.Run(c.otherCommand, c.otherKeys);
      }
    });
    // The first user works on the fixture's own screen and files, and only the terminal is
    // wrapped. The keys therefore go into the inner terminal, which is also the one checked for
    // leftovers.
    app::App first(screen, watched, *fs, clock);
    first.dataPath = app->dataPath;
    for (Key k : c.keys) terminal.Add(k);
    c.command(first);

    EXPECT_TRUE(otherWent) << c.name;
    EXPECT_EQ(keysWhileHeld, 0) << c.name << ": a file was held while the user was waited for";
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    EXPECT_EQ(Keywords(), PaddedAll(c.listAfter)) << c.name;
    // The expected contacts are built from the bytes stored at the start, so fields outside the
    // keyword slots are compared too. Where the other user renamed FRIENDS to PALS, the slots must
    // hold PALS, and FAMILY must appear nowhere.
    std::string contactsAfter = contactsBefore;
    for (const auto& [from, to] : c.slotChanges)
      contactsAfter = RenamedSlots(contactsAfter, from, to);
    EXPECT_EQ(Contacts(), contactsAfter) << c.name;
    // Only cases that expect the message look for it. For the others the list and the contacts are
    // what is compared.
    if (c.notFound) {
      EXPECT_EQ(screen.Text(13, 62, 14), Padded("FRIENDS")) << c.name;
      EXPECT_EQ(screen.Text(14, 62, 12), "not found...") << c.name;
    }
  }
}

}  // namespace
