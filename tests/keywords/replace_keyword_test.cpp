/*
 * Drives the command that picks a keyword from the list, asks for a new text and for public or
 * personal, and puts the result in the list and in the contacts that held the old one. A test
 * stores both files, gives Replace the whole dialogue as keys, and compares files and snapshots
 * afterwards. The list is sorted again at the end, so expected keywords are given in sorted order,
 * not in the place of the old one. Contact slots keep their positions.
 */
#include "keywords/replace_keyword.h"

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::operator+;
using keyword_tests::Holder;
using keyword_tests::Numbered;
using keyword_tests::Padded;
using keyword_tests::PaddedAll;
using keyword_tests::Records;
using keyword_tests::Slots;
using keyword_tests::Typed;
using platform::Cell;
using platform::Char;
using platform::Key;

class ReplaceKeywordTest : public keyword_tests::KeywordCommandTest {
 protected:
  void Replace(const std::vector<Key>& script) { RunCommand(keywords::ReplaceKeyword, script); }
};

TEST_F(ReplaceKeywordTest, FriendsBecomeFamilyWhereverTheyStand) {
  StoreKeywords({"CLUB", "FISH", "FRIENDS", "~home"});
  // The holders cover each of the three slots and a double entry. Ford and Gray must stay as they
  // are: their keywords differ by case, by the personal mark or by being longer than FRIENDS.
  StoreContacts({Holder("Ames", "FRIENDS"), Holder("Baker", "SKI", "FRIENDS"),
                 Holder("Cole", "FRIENDS", "CLUB", "FRIENDS"), Holder("Dorn", "", "", "FRIENDS"),
                 Holder("Eddy", "FRIENDS"), Holder("Ford", "friends"),
                 Holder("Gray", "~FRIENDS", "FRIENDSHIP")});
  Replace(std::vector<Key>{keys::kDown, keys::kDown, keys::kEnter} + Typed("FAMILY") +
          std::vector<Key>{Char('P')});

  const auto shots = terminal.Snapshots();
  const platform::Screen& list = shots.front();
  EXPECT_EQ(list.At(2, 61), (Cell{201, 11, 4}));
  EXPECT_EQ(list.Text(3, 63, 11), " SELECT... ");
  EXPECT_EQ(list.At(1, 1), (Cell{0, 11, 4})) << "the legend is gone";
  EXPECT_EQ(list.At(24, 1), (Cell{0, 11, 4}));
  EXPECT_EQ(list.Text(6, 65, 14), Padded("FRIENDS"));
  EXPECT_EQ(list.At(4, 63), (Cell{16, 15, 4}));

  // When holders are found there is one pause, after Done!, so the snapshot before the last is the
  // one at the P.
  const platform::Screen& question = shots[shots.size() - 2];  // at the P
  EXPECT_EQ(question.At(18, 61), (Cell{218, 14, 5}));
  EXPECT_EQ(question.Text(19, 63, 14), " Replacement ?");
  EXPECT_EQ(question.Text(20, 63, 6), "FAMILY");
  EXPECT_EQ(question.Text(21, 63, 11), " pe(R)sonal");
  EXPECT_EQ(question.Text(22, 63, 12), "   (P)ublic?");

  const platform::Screen& done = shots.back();  // the pause after Done!
  // Contacts are counted, not slots: Ames, Baker, Cole, Dorn and Eddy make 5, while six slots
  // change because Cole has two.
  EXPECT_EQ(done.Text(13, 62, 3), " 5 ");
  EXPECT_EQ(done.Text(14, 62, 16), "entries found...");
  EXPECT_EQ(done.Text(16, 62, 14), "Please wait...");
  EXPECT_EQ(done.Text(17, 62, 10), "working...");
  EXPECT_EQ(done.Text(18, 62, 5), "Done!");
  EXPECT_EQ(done.At(18, 62), (Cell{'D', 11, 4}));
  EXPECT_EQ(done.At(24, 1), (Cell{0, 4, 4}));
  EXPECT_EQ(done.At(20, 63), (Cell{0, 11, 4})) << "the question is gone";
  EXPECT_EQ(terminal.SnapshotBeeps().back(), 1);
  EXPECT_EQ(terminal.PausedMs(), 2000);

  // FAMILY replaced the third record and then moved ahead of FISH in the sort.
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB", "FAMILY", "FISH", "~home"}));
  const std::vector<std::vector<std::string>> expected = {
      PaddedAll({"FAMILY", "", ""}),
      PaddedAll({"SKI", "FAMILY", ""}),
      PaddedAll({"FAMILY", "CLUB", "FAMILY"}),
      PaddedAll({"", "", "FAMILY"}),
      PaddedAll({"FAMILY", "", ""}),
      PaddedAll({"friends", "", ""}),
      PaddedAll({"~FRIENDS", "FRIENDSHIP", ""})};
  EXPECT_EQ(Slots(Contacts()), expected);
}

TEST_F(ReplaceKeywordTest, TheTypedTextAsStoredInBothFiles) {
  // A keyword has 14 characters and the personal mark takes one of them. Of the 16 letters typed,
  // a public keyword keeps 14, up to N, and a personal one keeps 13 behind the mark, up to M. The
  // case of the letters is stored as typed, though the sort ignores it.
  const struct {
    const char* name;
    std::string typed;
    Key choice;
    std::string stored;
    std::vector<std::string> keywords;  // sorted afterwards
  } cases[] = {
      {"public", "family", Char('p'), "family", {"CLUB", "family", "FRIENDS"}},
      {"the same word as personal",
       "FRIENDS",
       Char('R'),
       "~FRIENDS",
       {"CLUB", "FRIENDS", "~FRIENDS"}},
      {"personal, 16 characters",
       "ABCDEFGHIJKLMNOP",
       Char('r'),
       "~ABCDEFGHIJKLM",
       {"CLUB", "FRIENDS", "~ABCDEFGHIJKLM"}},
      {"public, 16 characters",
       "ABCDEFGHIJKLMNOP",
       Char('P'),
       "ABCDEFGHIJKLMN",
       {"ABCDEFGHIJKLMN", "CLUB", "FRIENDS"}},
  };
  for (const auto& c : cases) {
    // Two records of FRIENDS: only the picked one changes.
    StoreKeywords({"CLUB", "FRIENDS", "FRIENDS"});
    StoreContacts({Holder("Ames", "CLUB", "FRIENDS")});
    // Esc and Down come before the choice on purpose: the question must pass over them and go on
    // waiting for P or R, in either case.
    Replace(std::vector<Key>{keys::kDown, keys::kEnter} + Typed(c.typed) +
            std::vector<Key>{keys::kEsc, keys::kDown, c.choice});
    EXPECT_EQ(Keywords(), PaddedAll(c.keywords)) << c.name;
    EXPECT_EQ(Slots(Contacts()).at(0), PaddedAll({"CLUB", c.stored, ""})) << c.name;
  }
}

TEST_F(ReplaceKeywordTest, AKeywordThatNoContactHolds) {
  StoreKeywords({"CLUB", "GARDEN"});
  StoreContacts({Holder("Ames", "CLUB"), Holder("Baker", "garden")});
  const std::string contactsBefore = Contacts();
  Replace(std::vector<Key>{keys::kDown, keys::kEnter} + Typed("YARD") +
          std::vector<Key>{Char('P')});
  const auto shots = terminal.Snapshots();
  // Without a holder there are two pauses of two seconds, first for this message and then for
  // Done!, which gives the 4000 ms below.
  const platform::Screen& notFound = shots[shots.size() - 2];  // the first pause
  EXPECT_EQ(notFound.Text(13, 62, 14), Padded("GARDEN"));
  EXPECT_EQ(notFound.Text(14, 62, 12), "not found...");
  EXPECT_EQ(notFound.At(16, 62).ch, 0) << "no Please wait...";
  EXPECT_EQ(terminal.PausedMs(), 4000);
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB", "YARD"})) << "the list changes all the same";
  EXPECT_EQ(Contacts(), contactsBefore);
}

TEST_F(ReplaceKeywordTest, ABlankKeywordMatchesNoEmptySlot) {
  StoreKeywords({"", "CLUB"});
  StoreContacts({Holder("Ames", "CLUB"), Holder("Baker", "")});
  const std::string contactsBefore = Contacts();
  // The blank record is on the top row, so Enter alone picks it. It is replaced in the list by
  // NEW, but the empty slots of the two contacts are equally blank and must not be filled.
  Replace(std::vector<Key>{keys::kEnter} + Typed("NEW") + std::vector<Key>{Char('P')});
  EXPECT_EQ(Contacts(), contactsBefore);
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB", "NEW"}));
  const auto shots = terminal.Snapshots();
  EXPECT_EQ(shots[shots.size() - 2].Text(14, 62, 12), "not found...");
}

TEST_F(ReplaceKeywordTest, PagesAndTheRowUnderTheMark) {
  // Row 22 lies 18 rows below the top one, so on the first page it stands for the 19th keyword,
  // K19. After the paging keys K24 is expected there, which means a page that starts at K06. The
  // single bell comes from the second PgDn, which runs into the end of the list.
  const struct {
    const char* name;
    int count;
    std::vector<Key> keys;  // ending with Enter on the keyword to replace
    std::string replaced;
    std::vector<int> bells;  // at each key of the selection
  } cases[] = {
      // Up from row 4 wraps to row 22, the row of the mark: the keyword after the page.
      {"row 22 on the first page", 20, {keys::kUp, keys::kEnter}, "K19", {0, 0}},
      {"row 22 after paging",
       40,
       {keys::kPgDn, keys::kPgDn, keys::kPgUp, keys::kUp, keys::kEnter},
       "K24",
       {0, 0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    StoreKeywords(Numbered(c.count));
    StoreContacts({Holder("Ames", c.replaced)});
    // Each case gets its own terminal, so that its snapshots and bells count from zero and can be
    // indexed directly by key.
    platform::ScriptedTerminal keyboard(screen);
    keyboard.KeepSnapshots(true);
    app::App run(screen, keyboard, *fs, clock);
    run.dataPath = app->dataPath;
    for (Key k : c.keys + Typed("ZZ") + std::vector<Key>{Char('P')}) keyboard.Add(k);
    keywords::ReplaceKeyword(run);
    // The bell count is taken as a key is read, before that key acts, so a bell shows up at the
    // following index.
    for (std::size_t i = 0; i < c.bells.size(); ++i)
      EXPECT_EQ(keyboard.SnapshotBeeps()[i], c.bells[i]) << c.name << ", key " << i;
    EXPECT_EQ(keyboard.Snapshots().front().Text(22, 63, 17), " (MORE...)       ") << c.name;
    std::vector<std::string> expected = Numbered(c.count);
    std::erase(expected, c.replaced);
    // ZZ sorts behind all the K keywords, so appending it gives the order of the sorted file.
    expected.push_back("ZZ");
    EXPECT_EQ(Keywords(), PaddedAll(expected)) << c.name;
    EXPECT_EQ(Slots(Contacts()).at(0).at(0), Padded("ZZ")) << c.name;
  }
}

TEST_F(ReplaceKeywordTest, EscAndBlankRowsChangeNothing) {
  StoreKeywords({"CLUB", "FRIENDS", "SKI"});
  StoreContacts({Holder("Ames", "FRIENDS")});
  const std::string contactsBefore = Contacts();
  // Row 22 lies below the three keywords: the selection starts again.
  Replace({keys::kUp, keys::kEnter, keys::kPgDn, keys::kHome, keys::kEsc});
  const platform::Screen& again = terminal.Snapshots().at(2);
  EXPECT_EQ(again.Text(3, 63, 11), " SELECT... ");
  EXPECT_EQ(again.At(4, 63).ch, 16) << "the pointer back on the top row";
  EXPECT_EQ(again.At(22, 63).ch, 0);
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB", "FRIENDS", "SKI"}));
  EXPECT_EQ(Contacts(), contactsBefore);
}

}  // namespace
