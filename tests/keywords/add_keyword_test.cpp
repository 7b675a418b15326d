/*
 * Runs the add-keyword command on a small KEYWORDS.DAT and compares the records it leaves with the
 * expected ones, then looks at the dialogue it draws. The answers are queued as keys before the
 * command starts, because the call returns only after it has read them. The file is checked
 * afterwards on the host, while the dialogue is checked in a snapshot taken during the run.
 */
#include "keywords/add_keyword.h"

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "platform/key.h"
#include "support/app_fixture.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::KeywordBytes;
using keyword_tests::Padded;
using keyword_tests::Records;
using platform::Cell;
using platform::Char;
using platform::Key;

class AddKeywordTest : public testing_support::AppFixture {
 protected:
  AddKeywordTest() {
    UseDataDirectory("DATA");
    // Without snapshots the question could not be checked, since the command has drawn over it by
    // the time it returns.
    terminal.KeepSnapshots(true);
  }
};

// A record holds 14 characters, and the ~ that R puts in front counts as one of them:
// ABCDEFGHIJKLMN is stored whole after P, but as ~ABCDEFGHIJKLM after R, losing the N. Typing 17
// characters gives the same records as typing 14. An empty answer is stored too, as a blank record
// before CLUB or as a lone ~ before ~home.
TEST_F(AddKeywordTest, StoresTheAnswerInItsSortedPlace) {
  const struct {
    const char* name;
    std::string typed;
    std::vector<Key> choice;  // keys after Enter
    std::vector<std::string> expected;
  } cases[] = {
      {"Enter then P", "", {Char('P')}, {"", "CLUB", "FAMILY", "~home"}},
      {"Enter then R", "", {Char('R')}, {"CLUB", "FAMILY", "~", "~home"}},
      {"bowling then r", "bowling", {Char('r')}, {"CLUB", "FAMILY", "~bowling", "~home"}},
      {"14 characters, R",
       "ABCDEFGHIJKLMN",
       {Char('R')},
       {"CLUB", "FAMILY", "~ABCDEFGHIJKLM", "~home"}},
      {"14 characters, P",
       "ABCDEFGHIJKLMN",
       {Char('P')},
       {"ABCDEFGHIJKLMN", "CLUB", "FAMILY", "~home"}},
      {"17 characters, P",
       "ABCDEFGHIJKLMNOPQ",
       {Char('P')},
       {"ABCDEFGHIJKLMN", "CLUB", "FAMILY", "~home"}},
      {"17 characters, R",
       "ABCDEFGHIJKLMNOPQ",
       {Char('R')},
       {"CLUB", "FAMILY", "~ABCDEFGHIJKLM", "~home"}},
      {"a second FAMILY", "FAMILY", {Char('p')}, {"CLUB", "FAMILY", "FAMILY", "~home"}},
      // Down and Insert have the scan codes of P and R.
      {"other keys are ignored",
       "golf",
       {keys::kEsc, keys::kDown, keys::kInsert, keys::F(2), Char('x'), keys::kEnter, Char('p')},
       {"CLUB", "FAMILY", "golf", "~home"}},
  };
  // The cases share one fixture, so each writes the file anew and must use up its own keys, or the
  // next would start with leftovers.
  for (const auto& c : cases) {
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"CLUB", "FAMILY", "~home"}));
    terminal.Type(c.typed);
    terminal.Add(keys::kEnter);
    for (Key k : c.choice) terminal.Add(k);
    keywords::AddKeyword(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    EXPECT_EQ(Records(ReadHostFile("DATA/KEYWORDS.DAT")), keyword_tests::PaddedAll(c.expected))
        << c.name;
  }
}

TEST_F(AddKeywordTest, Dialogue) {
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"CLUB"}));
  terminal.Type("golf\r");
  terminal.Add(Char('P'));
  keywords::AddKeyword(*app);

  const platform::Screen& question = terminal.Snapshots().back();  // at the P
  EXPECT_EQ(question.At(18, 61), (Cell{218, 14, 5}));
  EXPECT_EQ(question.At(23, 80), (Cell{217, 14, 5}));
  EXPECT_EQ(question.Text(19, 63, 14), " NEW KEYWORD ?");
  EXPECT_EQ(question.At(19, 63).fg, 14);
  EXPECT_EQ(question.Text(20, 63, 4), "golf");
  EXPECT_EQ(question.Text(21, 63, 11), " pe(R)sonal");
  EXPECT_EQ(question.At(21, 64), (Cell{'p', 15, 5}));
  EXPECT_EQ(question.Text(22, 63, 12), "   (P)ublic?");

  // " Hold on... " stays until the list is drawn again.
  EXPECT_EQ(screen.At(18, 61), (Cell{218, 15, 4}));
  // The live screen is read here, not the snapshot: it shows what the command left behind on
  // return.
  EXPECT_EQ(screen.Text(20, 63, 12), " Hold on... ");
  EXPECT_EQ(screen.At(20, 64), (Cell{'H', 14, 4}));
  EXPECT_EQ(screen.At(21, 64), (Cell{0, 15, 4})) << "the question is gone";
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"CLUB", "golf"}));
}

}  // namespace
