/*
 * Runs the keyword search from a scripted keyboard over a contact file written by the test, and
 * judges it by the screens drawn, the bells rung and the bytes left on disk. The usual path is
 * Store, then Run, which queues the keys and calls the search, then Shot, which looks at a kept
 * screen. A snapshot is taken as a key is read and at a pause, so it shows the effect of the keys
 * before it. Snapshots and bells add up during a test, so loops that index them note the count
 * first.
 */
#include "keywords/keyword_search.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using data::SetField;
using keyword_tests::Holder;
using keyword_tests::Padded;
using platform::Cell;
using platform::Char;
using platform::Key;
using testing_support::ListedNumbers;
using testing_support::RecordBytes;

// The search compares whole 14-byte fields, so the keyword is passed with its trailing blanks.
const std::string kFoo = Padded("FOO");

// Organizations R01, R02, ... carrying FOO, so that a row tells its result number.
std::vector<data::ContactRecord> Carriers(int n) {
  std::vector<data::ContactRecord> records = testing_support::NumberedOrganizations(n);
  for (data::ContactRecord& r : records) data::SetField(r.keyword2, "FOO");
  return records;
}

std::string Bytes(const data::ContactRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Row 7 of the entry form is the phone: type a new one and keep the edit.
std::vector<Key> NewPhone(std::string_view phone) {
  std::vector<Key> k{keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter};
  for (char c : phone) k.push_back(Char(static_cast<std::uint8_t>(c)));
  k.push_back(keys::kEnter);
  k.push_back(keys::F(2));
  return k;
}

// The keyword dialogue of the form: slot 1 deleted, then the edit kept.
const std::vector<Key> kDropSlotOne{keys::F(8), Char('1'), Char('D'), keys::F(2)};

class KeywordSearchTest : public testing_support::AppFixture {
 protected:
  KeywordSearchTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  void Store(const std::vector<data::ContactRecord>& records) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
  }
  // All parts of the script are queued before the search starts; the division into parts is just
  // for reading. A search that returns too early leaves keys pending, one that asks for more than
  // the script holds throws ScriptExhausted, and a file left open shows in the count.
  void Run(const std::vector<std::vector<Key>>& script, const std::string& keyword = kFoo) {
    for (const auto& part : script)
      for (Key k : part) terminal.Add(k);
    keywords::SearchByKeyword(*app, keyword);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  const platform::Screen& Shot(std::size_t i) const { return terminal.Snapshots().at(i); }
  std::size_t Shots() const { return terminal.Snapshots().size(); }
  // Reads the name column from row 3 on and ends each name with a semicolon. Cells never written
  // hold zero bytes, which are turned into blanks so that Trim removes them; an empty row
  // therefore adds a bare semicolon.
  static std::string Names(const platform::Screen& s, int rows) {
    std::string names;
    for (int row = 3; row < 3 + rows; ++row) {
      std::string name = s.Text(row, 5, 20);
      std::replace(name.begin(), name.end(), '\0', ' ');
      names += data::Trim(name) + ";";
    }
    return names;
  }
  // Any spelling of tempcont.$$$ in the host directory below C:.
  bool ResultFileIn(std::string_view dir) const {
    for (const auto& entry : std::filesystem::directory_iterator(HostFile(dir))) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name == "tempcont.$$$") return true;
    }
    return false;
  }
};

TEST_F(KeywordSearchTest, ListsEachCarrierOnceByTheWholeKeyword) {
  // Able holds FOO in two slots and must be listed once. Dent and Fox show that the second and
  // third slots are searched too. Baker, Cole and Eddy differ by case, by the personal mark and by
  // a leading blank, and none of these counts as FOO.
  Store({Holder("Able", "FOO", "", "FOO"), Holder("Baker", "foo"), Holder("Cole", "~FOO"),
         Holder("Dent", "", "FOO"), Holder("Eddy", " FOO"), Holder("Fox", "BAR", "", "FOO")});
  const struct {
    std::string keyword;
    int count;
    std::string names;
  } cases[] = {
      {kFoo, 3, "Able;Dent;Fox;;"},
      {Padded("foo"), 1, "Baker;;"},
      {Padded("~FOO"), 1, "Cole;;"},
  };
  for (const auto& c : cases) {
    const std::size_t before = Shots();
    Run({{keys::kEsc}}, c.keyword);
    const platform::Screen& s = Shot(before);
    // One row more than the count is read, so the extra semicolon at the end of the expected names
    // proves that the list stops there.
    EXPECT_EQ(Names(s, c.count + 1), c.names) << c.keyword;
    const std::string status =
        platform::FormatNumber(c.count) + " ENTRIES CONTAIN THE KEYWORD -> " + c.keyword;
    EXPECT_EQ(s.Text(24, 6, static_cast<int>(status.size())), status) << c.keyword;
    EXPECT_EQ(s.At(24, 6), (Cell{' ', 7, 1})) << c.keyword;
    // The keyword is the tail of the status text and has its own colour. For " 3 " and the 32
    // characters of wording after it, the keyword starts in column 6 + 35 = 41.
    const int keywordColumn = 6 + static_cast<int>(status.size() - c.keyword.size());
    EXPECT_EQ(s.At(24, keywordColumn).fg, 15) << c.keyword;
    EXPECT_EQ(s.Text(24, 1, 5), std::string(5, '\0')) << "no status line, " << c.keyword;
  }
  const platform::Screen& s = Shot(0);
  EXPECT_NE(s.Text(1).find(" <ESC> BACK \x04 <ENTER> FULL RECORD \x04 <SPACE> JUMP"),
            std::string::npos);
  EXPECT_EQ(s.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(s.Text(3, 65, 12), "\x04 KEYWORDS \x04") << "the keyword panel";
  EXPECT_EQ(s.At(3, 3), (Cell{16, 15, 1})) << "the pointer";
  EXPECT_EQ(s.At(3, 5).fg, 14) << "public individuals in yellow";
}

TEST_F(KeywordSearchTest, NoCarrierShowsTheMessageAndMakesNoFile) {
  Store({Holder("Able", "BAR"), Holder("Baker", "foo")});
  // The script is empty because the search must end by itself: asking for a key here would throw.
  Run({});
  ASSERT_EQ(Shots(), 1u) << "only the pause";
  const platform::Screen& s = Shot(0);
  EXPECT_EQ(s.Text(12, 14, 51), "There are no records with keyword -> " + kFoo);
  EXPECT_EQ(s.At(11, 12), (Cell{201, 4, 15}));
  EXPECT_EQ(s.At(13, 68), (Cell{188, 4, 15}));
  EXPECT_EQ(s.At(24, 1), (Cell{0, 11, 1}));
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_FALSE(ResultFileIn("WORK"));
}

TEST_F(KeywordSearchTest, PagingKeepsInsideTheResults) {
  const Key pgDn = keys::kPgDn, pgUp = keys::kPgUp, end = keys::kEnd, home = keys::kHome;
  const struct {
    int count;
    std::vector<Key> keys;
    // A page is 20 rows and is held inside the results, with a bell when a paging key would run
    // past an end. Of 25 results, PgDn from 1 would ask for 21 to 40 and gives 6 to 25 with a
    // bell. Of 45, the first PgDn reaches 21 to 40 silently and the second is held at 26 to 45.
    // End and Home ring no bell.
    std::vector<std::pair<int, int>> pages;  // the first page, then after each key
    std::vector<int> bells;
  } cases[] = {
      {25,
       {pgDn, pgDn, pgUp, end, home},
       {{1, 20}, {6, 25}, {6, 25}, {1, 20}, {6, 25}, {1, 20}},
       {0, 1, 2, 3, 3, 3}},
      {45, {pgDn, pgDn, pgUp}, {{1, 20}, {21, 40}, {26, 45}, {6, 25}}, {0, 0, 1, 1}},
      {3, {end, pgDn, pgUp}, {{1, 3}, {1, 3}, {1, 3}, {1, 3}}, {0, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    // Contacts without the keyword in between are not listed.
    std::vector<data::ContactRecord> records;
    for (const auto& r : Carriers(c.count)) {
      records.push_back(r);
      records.push_back(Holder("Other", "BAR"));
    }
    Store(records);
    const std::size_t before = Shots();
    // The terminal counts bells over the whole test, so the cases compare differences.
    const int bellsBefore = terminal.Beeps();
    Run({c.keys, {keys::kEsc}});
    // Step i is the screen at which key i was read, so pages and bells have one entry more than
    // the keys; the last belongs to the closing Esc.
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(ListedNumbers(Shot(before + i)), c.pages[i]) << c.count << " results, step " << i;
      EXPECT_EQ(terminal.SnapshotBeeps().at(before + i) - bellsBefore, c.bells[i])
          << c.count << " results, step " << i;
    }
  }
}

TEST_F(KeywordSearchTest, RecordViewOfTheResults) {
  Store(Carriers(25));
  // Nineteen steps down lead from the first row of a page to its twentieth.
  std::vector<Key> toLastRow(19, keys::kDown);
  // Page 6-25: its last row, PgDn to the page's first row, PgUp, Esc; then page 1-20: PgUp
  // from the first result; a blank row of a short page is tested below.
  Run({{keys::kPgDn},
       toLastRow,
       {keys::kEnter, keys::kPgDn, keys::kPgUp, keys::F(1), keys::kEsc},
       {keys::kHome, keys::kEnter, keys::kPgUp, keys::kEsc, keys::kEsc}});
  auto shown = [&](std::size_t i) { return data::Trim(Shot(i).Text(4, 5, 40)); };
  // PgDn, the 19 Downs and Enter take snapshots 0 to 20, so number 21 is the first one of the
  // record view.
  const std::size_t view = 2 + toLastRow.size();
  EXPECT_EQ(shown(view), "R25");
  EXPECT_EQ(shown(view + 1), "R06") << "after the last, the first row of the page";
  EXPECT_EQ(shown(view + 2), "R05") << "PgUp goes to the result before, not the page";
  EXPECT_EQ(shown(view + 3), "R05") << "another key shows the same";
  EXPECT_EQ(ListedNumbers(Shot(view + 4)), std::make_pair(6, 25)) << "Esc: the same page again";
  EXPECT_EQ(shown(view + 6), "R01");
  EXPECT_EQ(shown(view + 7), "R25") << "PgUp from the first result";

  const platform::Screen& s = Shot(view);
  const std::string legend =
      "<ESC> BACK \x04 <PAGE DN> NEXT \x04 <PAGE UP> PREVIOUS \x04 <F3> EDIT ";
  EXPECT_EQ(s.Text(1, 2, static_cast<int>(legend.size())), legend)
      << "behind the pointer in column 1";
  EXPECT_EQ(s.At(2, 1), (Cell{201, 11, 1})) << "the frame of a found record";
  EXPECT_EQ(s.At(1, 1).fg, 4) << "an invisible pointer";
}

TEST_F(KeywordSearchTest, ABlankRowOpensTheFirstRecordOfThePage) {
  Store(Carriers(3));
  // The pointer may stand on rows below the three results; four Downs put it on the fifth. Enter
  // there must not read past the end of the results but falls back to the first record of the
  // page.
  Run({{keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEsc, keys::kEsc}});
  EXPECT_EQ(data::Trim(Shot(5).Text(4, 5, 40)), "R01") << "the fifth row";
}

TEST_F(KeywordSearchTest, JumpWithinTheResults) {
  auto org = [](const char* name, const char* keyword) {
    auto r = testing_support::Organization('4', name);
    data::SetField(r.keyword1, keyword);
    return r;
  };
  // Cedar comes before Charlie in the file but lacks the keyword, so a jump that looked in the
  // contact file would land on the wrong record.
  Store({org("Alpha", "FOO"), org("Bravo", "FOO"), org("Cedar", "BAR"), org("Charlie", "FOO"),
         org("Delta", "FOO")});
  Run({{keys::kSpace, Char('c'), keys::kSpace, Char('z'), keys::kEsc}});
  EXPECT_EQ(Shot(1).Text(13, 27, 21), "Jump to letter -> (?)");
  EXPECT_EQ(Names(Shot(2), 2), "Charlie;Delta;") << "the C of the results, not of the file";
  // Keys 0 to 3 are the two jumps, so snapshot 4 is the pause with the message and snapshot 5 is
  // the list waiting for Esc.
  EXPECT_EQ(Shot(4).Text(13, 27, 26), " No records start with Z !");
  EXPECT_EQ(terminal.SnapshotBeeps().at(4), 1);
  EXPECT_EQ(Names(Shot(5), 1), "Charlie;") << "the page is kept";
  EXPECT_NE(Shot(5).Text(1).find("<ENTER> FULL RECORD"), std::string::npos) << "drawn anew";
}

TEST_F(KeywordSearchTest, LeavingDeletesTheResultFile) {
  Store(Carriers(2));
  // In the list these function keys end the search just as Esc does, whereas F1 in the record view
  // shows the same record again.
  for (Key leave : {keys::kEsc, keys::F(1), keys::F(2), keys::F(5), keys::F(10)}) {
    // A leftover of an earlier run: the search starts its file empty, and removes it.
    testing_support::WriteFile(PrivateFile("TEMPCONT.$$$"), RecordBytes(Carriers(30)));
    const std::size_t before = Shots();
    Run({{keys::kEnd, leave}});
    // End makes the count visible: if the 30 leftover records were still in front of the two new
    // ones, the page would be 13 to 32.
    EXPECT_EQ(ListedNumbers(Shot(before + 1)), std::make_pair(1, 2)) << "key " << int{leave.code};
    EXPECT_FALSE(ResultFileIn("WORK")) << "key " << int{leave.code};
    EXPECT_FALSE(ResultFileIn("DATA")) << "key " << int{leave.code};
    EXPECT_FALSE(std::filesystem::exists(PrivateFile("TEMPCONT.$$$"))) << "key " << int{leave.code};
  }
}

TEST_F(KeywordSearchTest, ASearchCutShortLeavesNoResultFile) {
  // The script running dry stands for a command abandoned at the network note.
  Store(Carriers(2));
  terminal.Add(keys::kPgDn);
  // The search is called directly, since Run expects it to return. The exception passes through
  // the search, so the result file has to be removed on that way out as well, not just after a
  // leaving key.
  EXPECT_THROW(keywords::SearchByKeyword(*app, kFoo), platform::ScriptExhausted);
  EXPECT_FALSE(ResultFileIn("WORK"));
}

TEST_F(KeywordSearchTest, EditLeftWithEscWritesNothing) {
  Store(Carriers(25));
  const std::string before = ReadHostFile("DATA/CONTACTS.DAT");
  std::vector<Key> edit = NewPhone("555-0000");
  edit.back() = keys::kEsc;  // typed, then abandoned
  Run({{keys::kPgDn, keys::kEnter, keys::F(3)}, edit, {keys::kEsc}});
  // The last snapshot is the list waiting for Esc, and the one before it is the pause with the
  // message.
  const std::size_t message = Shots() - 2;
  EXPECT_EQ(Shot(message).Text(13, 22, 30), "Record Has Not Been Changed...");
  EXPECT_EQ(Shot(message).At(12, 20), (Cell{201, 4, 15}));
  EXPECT_EQ(ListedNumbers(Shot(message + 1)), std::make_pair(6, 25)) << "the page is kept";
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), before);
}

TEST_F(KeywordSearchTest, SavedEditRebuildsTheListFromItsFirstPage) {
  auto records = Carriers(25);
  Store(records);
  // PgDn shows 6 to 25 and Enter opens its first row, R06, which is records[5]. After the save the
  // list is built again and starts at 1, unlike after an abandoned edit, which keeps the page.
  Run({{keys::kPgDn, keys::kEnter, keys::F(3)}, NewPhone("555-0006"), {keys::kEsc}});
  const platform::Screen& s = Shot(Shots() - 1);
  EXPECT_EQ(ListedNumbers(s), std::make_pair(1, 20));
  EXPECT_EQ(s.Text(24, 6, 4), " 25 ");
  data::SetField(records[5].phone, "555-0006");
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(records)) << "written in its place";
  EXPECT_FALSE(ResultFileIn("WORK"));
}

TEST_F(KeywordSearchTest, AnEditThatDropsTheKeywordDropsTheRecord) {
  std::vector<data::ContactRecord> records{Holder("Able", "FOO"), Holder("Baker", "FOO"),
                                           Holder("Cole", "FOO")};
  Store(records);
  Run({{keys::kDown, keys::kEnter, keys::F(3)}, kDropSlotOne, {keys::kEsc}});
  const platform::Screen& s = Shot(Shots() - 1);
  // Three rows are read for two names, so the empty third one shows that Baker is gone from the
  // list.
  EXPECT_EQ(Names(s, 3), "Able;Cole;;");
  EXPECT_EQ(s.Text(24, 6, 3), " 2 ");
  // The record stays in the contact file with just its first slot blanked; dropping it from the
  // results must not delete the contact.
  data::SetField(records[1].keyword1, "");
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(records));
}

TEST_F(KeywordSearchTest, EditingAwayTheOnlyCarrierEndsTheSearch) {
  Store({Holder("Able", "FOO"), Holder("Baker", "BAR")});
  // There is no closing Esc: the rebuilt list is empty, so the search shows its message and
  // returns without reading another key.
  Run({{keys::kEnter, keys::F(3)}, kDropSlotOne});
  EXPECT_EQ(Shot(Shots() - 1).Text(12, 14, 37), "There are no records with keyword -> ");
  EXPECT_FALSE(ResultFileIn("WORK"));
}

TEST_F(KeywordSearchTest, TheEditedNamesakeChangesAndTheOtherKeepsEveryByte) {
  auto first = testing_support::Person('1', "Smith", "John", "555-0001");
  data::SetField(first.address1, "1 Elm Street");
  data::SetField(first.keyword1, "FOO");
  // The copy has the same name and keyword, so nothing but the position in the file tells which of
  // the two was picked. An edit saved by name could overwrite the first.
  auto second = first;
  data::SetField(second.address1, "2 Oak Avenue");
  data::SetField(second.phone, "555-0002");
  Store({first, second});
  Run({{keys::kDown, keys::kEnter, keys::F(3)}, NewPhone("555-9999"), {keys::kEsc}});
  data::SetField(second.phone, "555-9999");
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), Bytes(first) + Bytes(second));
}

TEST_F(KeywordSearchTest, TheWorkNotesReachTheTerminalBeforeTheContactsAreRead) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    std::string note;
  } cases[] = {
      {"the search", {keys::kEsc}, "Hang on... searching for " + kFoo},
      {"the list rebuilt after an edit",
       [] {
         std::vector<Key> k{keys::kEnter, keys::F(3)};
         for (Key key : NewPhone("555-0006")) k.push_back(key);
         k.push_back(keys::kEsc);
         return k;
       }(),
       "Hang on... building revised list. "},
  };
  for (const auto& c : cases) {
    Store(Carriers(3));
    // The work notes wait for no key and so are in none of the terminal's snapshots. This wrapper
    // keeps the screens that were presented, and a new one for each case keeps an earlier note
    // from being found again.
    testing_support::PresentingTerminal presenting(terminal, screen);
    app::App run(screen, presenting, *fs, clock);
    // The App built here does not share the fixture's settings, so it has to be given the data
    // path before it can find the contacts.
    run.dataPath = app->dataPath;
    for (Key k : c.keys) terminal.Add(k);
    keywords::SearchByKeyword(run, kFoo);
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    const auto shown = std::find_if(
        presenting.presented.begin(), presenting.presented.end(), [&](const platform::Screen& s) {
          return s.Text(12, 14, static_cast<int>(c.note.size())) == c.note;
        });
    // This must be an ASSERT, because the iterator is dereferenced in the checks that follow.
    ASSERT_NE(shown, presenting.presented.end()) << c.name;
    EXPECT_EQ(shown->At(11, 12), (Cell{201, 4, 15})) << c.name;
    EXPECT_EQ(shown->At(24, 1), (Cell{0, 11, 1})) << c.name;
  }
}

}  // namespace
