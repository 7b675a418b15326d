/*
 * Checks the full-record view from its drawing up to the delete it can start. Draw puts a record
 * straight onto the screen without a file or keys, while the other tests store a file, queue keys
 * and call ViewRecord, which pages, edits or deletes until it returns. The terminal takes a
 * snapshot at each key read, before the key acts, so snapshot i shows what the user saw when
 * pressing key i. ViewRecord takes the record number by reference, and the tests read from it
 * where the view ended.
 */
#include "contacts/record_view.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contacts/full_record.h"
#include "platform/key.h"
#include "shell/main_screen.h"
#include "support/app_fixture.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using data::SetField;
using platform::Cell;
using platform::Key;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

// Every row of the view gets some text from this record, so a misplaced or missing field shows.
// Category 1 makes it a public individual.
data::ContactRecord PublicIndividual() {
  data::ContactRecord r = Person('1', "Smith", "John", "555-1234");
  data::SetField(r.organization, "Acme Plumbing");
  data::SetField(r.extension, "25");
  data::SetField(r.fax, "555-9876");
  data::SetField(r.email, "john@acme.example");
  data::SetField(r.address1, "12 Main Street");
  data::SetField(r.address2, "Suite 4");
  data::SetField(r.city, "Springfield");
  data::SetField(r.state, "IL");
  data::SetField(r.zip, "62701");
  data::SetField(r.country, "US");
  data::SetField(r.keyword1, "FRIENDS");
  data::SetField(r.keyword2, "WORK");
  data::SetField(r.keyword3, "~home");
  data::SetField(r.notes1, "Met at the fair");
  data::SetField(r.notes2, "Likes tea");
  return r;
}

// Organizations named R1, R2, ... so that the view tells which record it shows.
std::vector<data::ContactRecord> Numbered(int n) {
  std::vector<data::ContactRecord> records;
  for (int i = 1; i <= n; ++i) records.push_back(Organization('2', "R" + std::to_string(i)));
  return records;
}

// Fills up with blanks to the width of a field, and would cut a longer text to that width.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

class RecordViewTest : public testing_support::AppFixture {
 protected:
  RecordViewTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  void Store(const std::vector<data::ContactRecord>& records) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
  }
  void Draw(const data::ContactRecord& record, int frameColour = 15) {
    app->currentRecord = record;
    contacts::ShowFullRecord(*app, frameColour);
  }
  // The organization names shown at every key read of the view from snapshot first on.
  std::vector<std::string> Shown(std::size_t first) const {
    // Snapshots pile up over the cases of a test, so a caller passes the count it noted before its
    // own run. Row 4 is the organization line, which holds the R number.
    std::vector<std::string> names;
    const auto& shots = terminal.Snapshots();
    for (std::size_t i = first; i < shots.size(); ++i)
      names.push_back(data::Trim(shots[i].Text(4, 5, 40)));
    return names;
  }
};

TEST_F(RecordViewTest, PublicIndividualRowByRow) {
  Draw(PublicIndividual());
  EXPECT_EQ(screen.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(screen.At(23, 60), (Cell{188, 15, 1}));
  const struct {
    int row, col;
    std::string text;
  } rows[] = {
      {3, 5, "John " + Padded("Smith", 20)},
      {4, 5, Padded("Acme Plumbing", 40)},
      {5, 5, Padded("12 Main Street", 40)},
      {6, 5, Padded("Suite 4", 40)},
      {7, 5, "Springfield, IL 62701      (US)"},
      {9, 5, "Phone 555-1234       - extension 25  "},
      {10, 5, "Fax   555-9876      "},
      {11, 5, "E-Mail " + Padded("john@acme.example", 45)},
      {14, 5, Padded("Met at the fair", 52)},
      {15, 5, Padded("Likes tea", 52)},
      {17, 5, "Keywords: FRIENDS       "},
      {18, 15, "WORK          "},
      {19, 15, "~home         "},
      {21, 5, "this is a PUBLIC record"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(RowText(r.row, r.col, static_cast<int>(r.text.size())), r.text) << "row " << r.row;
    // The phone row keeps its own colour, 15; the other rows take the colour of the category.
    const int fg = r.row == 9 ? 15 : 14;
    EXPECT_EQ(screen.At(r.row, r.col).fg, fg) << "row " << r.row;
    EXPECT_EQ(screen.At(r.row, r.col + static_cast<int>(r.text.size()) - 1).fg, fg)
        << "row " << r.row;
    // The cell behind the text must still be untouched, which pins the exact width. Row 9 has 37
    // characters from column 5, so column 42 must be empty.
    EXPECT_EQ(screen.At(r.row, r.col + static_cast<int>(r.text.size())).ch, 0)
        << "nothing behind row " << r.row;
  }
  EXPECT_EQ(RowText(8, 2, 58), std::string(58, ' '));
}

TEST_F(RecordViewTest, PersonalOrganizationInLightCyan) {
  data::ContactRecord r = Organization('4', "City Library", "555-9999");
  data::SetField(r.extension, "0");
  data::SetField(r.city, "Shelbyville");
  Draw(r, 11);
  EXPECT_EQ(screen.At(2, 1), (Cell{201, 11, 1})) << "the frame colour passed in";
  EXPECT_EQ(RowText(3, 5, 22), std::string(22, ' ')) << "no names: a blank row";
  EXPECT_EQ(RowText(4, 5, 12), "City Library");
  EXPECT_EQ(RowText(9, 5, 21), "Phone 555-9999       ");
  EXPECT_EQ(screen.At(9, 26).ch, 0) << "an extension of 0 is not shown";
  EXPECT_EQ(RowText(21, 5, 26), "this is a PERSONAL record ");
  // Row 9 is left out because it stays in colour 15. Each cell is compared with its own character,
  // so only the colours are tested.
  for (int row : {3, 4, 5, 6, 7, 10, 11, 14, 15, 17, 21})
    EXPECT_EQ(screen.At(row, 5), (Cell{screen.At(row, 5).ch, 11, 1})) << "row " << row;
  EXPECT_EQ(screen.At(18, 15).fg, 11);
  EXPECT_EQ(screen.At(9, 5), (Cell{'P', 15, 1}));
}

TEST_F(RecordViewTest, ExtensionShownOnlyWhenItsValueIsNotZero) {
  // The text is judged by the number at its front, not by being filled in. "7x" counts as 7 and
  // "x7" as 0; in "0 07" the blank is skipped, so the 7 behind it counts; "0.5" is not rounded
  // down to 0.
  const struct {
    const char* extension;
    bool shown;
  } cases[] = {{"", false},  {"0", false},  {"000", false}, {"ab", false}, {"-0", false},
               {"25", true}, {" 12", true}, {"1 2", true},  {"0.5", true}, {"-3", true},
               {"7x", true}, {"x7", false}, {"0 07", true}, {"+0", false}, {".", false}};
  for (const auto& c : cases) {
    data::ContactRecord r = Person('3', "Doe", "Jo", "555-0000");
    data::SetField(r.extension, c.extension);
    // Clears what the case before left in the extension columns, since a hidden extension is not
    // expected to overwrite them.
    screen.Color(7, 0);
    screen.Cls();
    Draw(r);
    // Columns 25 to 37: the blank behind the phone and the word extension with its dash. The value
    // itself follows in 38 to 41.
    const std::string tail = RowText(9, 25, 13);
    EXPECT_EQ(tail == " - extension ", c.shown) << "extension '" << c.extension << "'";
    if (c.shown) {
      EXPECT_EQ(screen.Text(9, 38, 4), Padded(c.extension, 4))
          << "extension '" << c.extension << "' at full width";
    }
  }
}

TEST_F(RecordViewTest, TheViewOnItsScreen) {
  Store({PublicIndividual(), Organization('4', "City Library")});
  long long n = 2;
  terminal.Add(keys::kEsc);
  contacts::ViewRecord(*app, n);
  ASSERT_EQ(terminal.Snapshots().size(), 1u);
  const platform::Screen& s = terminal.Snapshots().front();
  EXPECT_EQ(s.Text(1, 2, 11), "<ESC> BACK ");
  EXPECT_EQ(s.At(1, 1), (Cell{16, 4, 4})) << "the pointer red on red on the bar";
  EXPECT_EQ(s.Text(4, 5, 12), "City Library");
  EXPECT_EQ(s.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(s.At(24, 1), (Cell{219, 4, 4}));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_EQ(terminal.Beeps(), 0);
}

TEST_F(RecordViewTest, PagingWrapsAroundWithoutBell) {
  const struct {
    const char* name;
    int records;
    long long start;
    std::vector<Key> script;
    // One name for each key, Esc included. From record 3 of 3 the view shows R3, wraps to R1 on
    // the first PgDn and reaches R2 on the second, where Esc leaves n at 2.
    std::vector<std::string> shown;
    long long end;
  } cases[] = {
      {"down from the last", 3, 3, {keys::kPgDn, keys::kPgDn, keys::kEsc}, {"R3", "R1", "R2"}, 2},
      {"up from the first", 3, 1, {keys::kPgUp, keys::kPgUp, keys::kEsc}, {"R1", "R3", "R2"}, 2},
      {"one record", 1, 1, {keys::kPgDn, keys::kPgUp, keys::kEsc}, {"R1", "R1", "R1"}, 1},
      {"other keys do nothing",
       2,
       1,
       {keys::kEnter, keys::kSpace, keys::kHome, keys::kEnd, keys::F(1), platform::Char('y'),
        keys::kEsc},
       {"R1", "R1", "R1", "R1", "R1", "R1", "R1"},
       1},
  };
  for (const auto& c : cases) {
    Store(Numbered(c.records));
    const std::size_t first = terminal.Snapshots().size();
    for (Key k : c.script) terminal.Add(k);
    long long n = c.start;
    contacts::ViewRecord(*app, n);
    EXPECT_EQ(Shown(first), c.shown) << c.name;
    EXPECT_EQ(n, c.end) << c.name;
    // Wrapping past either end counts as a normal move, and an unknown key is ignored silently.
    EXPECT_EQ(terminal.Beeps(), 0) << c.name;
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
  }
}

TEST_F(RecordViewTest, F3HandsTheRecordShownToTheEdit) {
  Store(Numbered(3));
  terminal.Add({keys::kPgDn, keys::F(3)});
  long long n = 2;
  // The script holds no key for the edit, so its first read throws and ends the call. The number
  // set by PgDn survives in n because it was passed by reference.
  try {
    contacts::ViewRecord(*app, n);
  } catch (const platform::ScriptExhausted&) {
    // The edit waits for keys of its own; the view's part is done by then.
  }
  std::vector<std::string> shown = Shown(0);
  // The edit's own key read may add a snapshot; just the first two belong to the view.
  shown.resize(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"R2", "R3"}));
  EXPECT_EQ(n, 3);
}

TEST_F(RecordViewTest, EmptyRowReturnsAtOnce) {
  Store(Numbered(2));
  screen.Color(7, 0);
  screen.Cls();
  // One past the last of the two stored records, as when an empty row of the list is chosen.
  long long n = 3;
  contacts::ViewRecord(*app, n);  // no key in the script: a key read would throw
  EXPECT_TRUE(terminal.Snapshots().empty());
  EXPECT_EQ(RowText(1, 1), std::string(80, ' ')) << "nothing drawn";
  EXPECT_EQ(fs->OpenCount(), 0);
}

TEST_F(RecordViewTest, DeleteQuestion) {
  const struct {
    const char* name;
    Key answer;
    bool deleted;
  } cases[] = {
      {"n", platform::Char('n'), false},
      {"Enter", keys::kEnter, false},
      {"Esc", keys::kEsc, false},
      {"an extended key of scan code Y", platform::Extended('Y'), false},
      {"y", platform::Char('y'), true},
      {"Y", platform::Char('Y'), true},
  };
  for (const auto& c : cases) {
    const auto records = Numbered(3);
    Store(records);
    const std::size_t first = terminal.Snapshots().size();
    const int beeps = terminal.Beeps();
    terminal.Add({keys::F(10), c.answer});
    long long n = 2;
    contacts::ViewRecord(*app, n);
    // Two key reads, F10 and the answer. The view returns after either answer, since a refusal
    // that went on paging would need a third key.
    ASSERT_EQ(terminal.Snapshots().size(), first + 2) << c.name;
    const platform::Screen& s = terminal.Snapshots()[first + 1];
    // The beep count stored with the snapshot shows that the bell rang before the question waited,
    // not after the answer.
    EXPECT_EQ(terminal.SnapshotBeeps()[first + 1], beeps + 1) << c.name << ": bell";
    EXPECT_EQ(terminal.SnapshotBeeps()[first], beeps) << c.name << ": no bell before F10";
    EXPECT_EQ(s.At(11, 16), (Cell{201, 14, 0})) << c.name;
    EXPECT_EQ(s.At(14, 65), (Cell{176, 7, 0})) << c.name << ": shadow";
    EXPECT_EQ(s.Text(12, 18, 44), "ARE YOU SURE YOU WANT TO DELETE THIS ? (y/N)") << c.name;
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
              c.deleted ? RecordBytes({records[0], records[2]}) : RecordBytes(records))
        << c.name;
    // The progress text stays on the screen after the call, so its absence shows that a refusal
    // never started the delete.
    EXPECT_EQ(RowText(17, 34, 10) == "working...", c.deleted) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
  }
}

TEST_F(RecordViewTest, DeleteRemovesTheRecordShownWhereAnotherUserMovedIt) {
  const auto r = Numbered(4);
  const data::ContactRecord added = Organization('2', "R0");
  data::ContactRecord changed = r[1];
  data::SetField(changed.phone, "555-4444");
  // The view opens on record 2, R2, and the file changes before the answer. Deleting by number
  // would be wrong: in the first case record 2 is by then R3. The record has to be found by its
  // contents, and if it is gone or differs, as with the changed phone, nothing may be removed.
  const struct {
    const char* name;
    std::vector<data::ContactRecord> meanwhile;  // the file as the other user left it
    std::vector<data::ContactRecord> left;
  } cases[] = {
      {"a record deleted in front of it", {r[1], r[2], r[3]}, {r[2], r[3]}},
      {"a record inserted in front of it",
       {added, r[0], r[1], r[2], r[3]},
       {added, r[0], r[2], r[3]}},
      {"the record itself deleted", {r[0], r[2], r[3]}, {r[0], r[2], r[3]}},
      {"the record changed", {r[0], changed, r[2], r[3]}, {r[0], changed, r[2], r[3]}},
  };
  for (const auto& c : cases) {
    Store(r);
    // Another user of the data directory changes the contact file while the delete question
    // waits for its answer, the second key read.
    testing_support::MeanwhileTerminal other(terminal, 2, [&] { Store(c.meanwhile); });
    // This app reads its keys through the wrapping terminal, which changes the file at the second
    // read. It shares the screen and file layer with the fixture and needs the data path copied;
    // the keys are still queued on the inner terminal.
    app::App run(screen, other, *fs, clock);
    run.dataPath = app->dataPath;
    terminal.Add({keys::F(10), platform::Char('y')});
    long long n = 2;
    contacts::ViewRecord(run, n);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(c.left)) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    // The temporary file must be gone even when no matching record was found.
    EXPECT_FALSE(HostFileExists("DATA/temp.$$$")) << c.name;
  }
}

TEST_F(RecordViewTest, DeleteFromTheMainListDropsTheCount) {
  Store(Numbered(3));
  // Enter opens the first record, F10 and Y delete it and lead back to the list, Esc asks about
  // quitting and the last Enter confirms. That makes five key reads and so five snapshots.
  terminal.Add({keys::kEnter, keys::F(10), platform::Char('Y'), keys::kEsc, keys::kEnter});
  shell::RunMainScreen(*app);
  const auto& shots = terminal.Snapshots();
  ASSERT_EQ(shots.size(), 5u) << "list, view, question, list, quit question";
  EXPECT_EQ(shots[0].Text(24, 4, 4), " 3  ");
  EXPECT_EQ(data::Trim(shots[1].Text(4, 5, 40)), "R1") << "Enter on row 3 shows record 1";
  // The count on the status line and the rows both come from the shortened file: R2 moves up to
  // row 3, where R1 stood.
  EXPECT_EQ(shots[3].Text(24, 4, 4), " 2  ");
  EXPECT_EQ(shots[3].Text(3, 5, 2), "R2");
  EXPECT_EQ(shots[3].Text(4, 5, 2), "R3");
}

}  // namespace
