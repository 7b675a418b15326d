/*
 * Runs the entry form on the app's current record with queued keys and checks both what it draws
 * and what it leaves in the record. The form works in a loop: it draws the record, moves a pointer
 * over the rows with the arrows, lets Enter open the row's input, and then redraws; F2 ends it
 * keeping the record, Esc ends it with a marker in the phone field. The terminal keeps a copy of
 * the screen at key reads, so the tests find a given moment by counting the keys queued before it.
 * The keyword tests also go through the keyword list, which reads and rewrites files in the data
 * directory.
 */
#include "contacts/entry_form.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using data::FieldText;
using data::SetField;
using platform::Cell;
using platform::Char;
using platform::Key;
using testing_support::Organization;
using testing_support::Person;

// The whole record as one string, so that a single comparison covers every field, including those
// a test does not name. The length is passed along because a zero byte would otherwise end the
// string.
std::string Bytes(const data::ContactRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A record with something in every field, each value telling its field.
data::ContactRecord FullRecord(char category) {
  data::ContactRecord r = Person(category, "Lastname", "Firstname", "555-0101");
  data::SetField(r.organization, "Organization Inc");
  data::SetField(r.extension, "12");
  data::SetField(r.fax, "555-0102");
  data::SetField(r.email, "someone@example.org");
  data::SetField(r.address1, "1 First Street");
  data::SetField(r.address2, "Suite 2");
  data::SetField(r.city, "Springfield");
  data::SetField(r.state, "IL");
  data::SetField(r.zip, "62701");
  data::SetField(r.country, "US");
  data::SetField(r.keyword1, "ALPHA");
  data::SetField(r.keyword2, "BETA");
  data::SetField(r.keyword3, "GAMMA");
  data::SetField(r.notes1, "first note");
  data::SetField(r.notes2, "second note");
  return r;
}

// Queues keys, runs the form and hands back the screens of that run. Tests put a record in place
// first, as the form edits the app's current record where it stands.
class EntryFormTest : public testing_support::AppFixture {
 protected:
  EntryFormTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  // Moves the pointer from row 3 down to the row and presses Enter there.
  void Select(int row) {
    // Counts from row 3, where the pointer stands when the form opens and after each finished
    // input. Row 17 takes 14 Downs and then Enter, 15 keys in all.
    for (int r = 3; r < row; ++r) terminal.Add(keys::kDown);
    terminal.Add(keys::kEnter);
  }
  void Keys(std::initializer_list<Key> keys) { terminal.Add(keys); }
  // Runs the form on the keys added so far; the snapshots that this run took.
  std::vector<platform::Screen> Run() {
    // Snapshots of earlier runs are still in the terminal's list. Cutting them off makes index 0
    // the screen at this run's first key read, so index n is the screen after n keys, as long as
    // nothing pauses in between.
    const std::size_t before = terminal.Snapshots().size();
    contacts::RecordEntryForm(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << "the form used every key";
    return {terminal.Snapshots().begin() + static_cast<long>(before), terminal.Snapshots().end()};
  }
  // Cells the form has not written hold a zero character. They are turned into blanks here so that
  // a row can be compared with ordinary text; where the difference matters, the tests look at the
  // cell itself.
  static std::string Row(const platform::Screen& s, int row, int col, int n) {
    std::string text = s.Text(row, col, n);
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text;
  }
  data::ContactRecord& record() { return app->currentRecord; }
};

TEST_F(EntryFormTest, EachCategoryInItsColoursWithItsText) {
  const struct {
    char category;
    const char* text;
    int fg;
  } cases[] = {
      {'1', "Individual (Public)", 14},
      {'2', "Organization (Public)", 14},
      {'3', "Individual (Personal)", 11},
      {'4', "Organization (Personal)", 11},
      {'\0', "", 15},  // no category: no text, everything in the frame's 15 on 1
  };
  for (const auto& c : cases) {
    data::ContactRecord r = FullRecord('1');
    r.category[0] = c.category;
    record() = r;
    // With F2 as the only key there is one snapshot, the form as first drawn.
    Keys({keys::F(2)});
    const platform::Screen s = Run().front();
    const std::string row3 = "Category..................: " + std::string(c.text);
    // Two cells beyond the text must be blank as well. The cases share one screen, so the tail of
    // a longer text from the case before would show here.
    EXPECT_EQ(Row(s, 3, 5, static_cast<int>(row3.size()) + 2), row3 + "  ") << c.text;
    // The cells are taken from labels, values, notes and keywords, as the category colours them
    // all. Both colours are packed into one number so that a failure prints them together: 14 on 1
    // becomes 1401.
    for (auto [row, col] :
         {std::pair{3, 5}, {4, 5}, {4, 33}, {10, 13}, {17, 5}, {18, 6}, {20, 5}, {21, 57}})
      EXPECT_EQ(s.At(row, col).fg * 100 + s.At(row, col).bg, c.fg * 100 + 1)
          << "'" << c.text << "' at row " << row << ", column " << col;
    // Frame, pointer and legend keep their own colours whatever the category is.
    EXPECT_EQ(s.At(2, 1), (Cell{201, 15, 1})) << c.text;
    EXPECT_EQ(s.At(23, 80), (Cell{188, 15, 1})) << c.text;
    EXPECT_EQ(s.At(3, 3), (Cell{16, 15, 1})) << c.text << ": the pointer starts on row 3";
    EXPECT_EQ(s.Text(1, 1, 27), " <ESC> BACK (UNDO CHANGES) ") << c.text;
    EXPECT_EQ(s.At(1, 1), (Cell{' ', 15, 4})) << c.text;
    EXPECT_EQ(Bytes(record()), Bytes(r)) << c.text << ": F2 keeps the record";
  }
}

TEST_F(EntryFormTest, EveryFieldInItsPlace) {
  record() = FullRecord('3');
  Keys({keys::F(2)});
  const platform::Screen s = Run().front();
  // Labels start in column 5 and take 28 characters, which puts most values in column 33. The
  // e-mail label is just 8 long, so its value starts in column 13.
  const struct {
    int row, col;
    std::string text;
  } expected[] = {
      {4, 5, "Last Name.................: Lastname            |"},
      {5, 5, "First Name................: Firstname           |"},
      {6, 5, "Organization..............: Organization Inc" + std::string(24, ' ') + "|"},
      {7, 5, "Area Code and Phone Number: 555-0101      |"},
      {8, 5, "Phone Extension...........: 12  |"},
      {9, 5, "Fax Number................: 555-0102      |"},
      {10, 5, "E-Mail: someone@example.org" + std::string(26, ' ') + "|"},
      {11, 5, "Address Line 1............: 1 First Street" + std::string(26, ' ') + "|"},
      {12, 5, "Address Line 2............: Suite 2" + std::string(33, ' ') + "|"},
      {13, 5, "City......................: Springfield         |"},
      {14, 5, "State.....................: IL|"},
      {15, 5, "Zip Code..................: 62701     |"},
      {16, 5, "Country...................: US|"},
      {17, 5, "NOTES:|"},
      {18, 5, " first note" + std::string(42, ' ') + "|"},
      {19, 5, " second note" + std::string(41, ' ') + "|"},
      {20, 5, "KEYWORDS:|"},
      {21, 5, "ALPHA                   BETA                        GAMMA         |"},
  };
  for (const auto& e : expected) {
    // "|" marks where the row's text ends: the cell there is blank.
    std::string want = e.text;
    // The end mark becomes a blank, and the comparison thus reaches one cell past the value.
    want.back() = ' ';
    EXPECT_EQ(Row(s, e.row, e.col, static_cast<int>(want.size())), want) << "row " << e.row;
    // The row helper cannot tell a written blank from an untouched cell, so the raw character is
    // checked: the form must stop writing at the end of the field.
    EXPECT_EQ(s.At(e.row, e.col + static_cast<int>(want.size()) - 1).ch, 0)
        << "row " << e.row << ": nothing after the value";
  }
}

TEST_F(EntryFormTest, InputBarsInTheirColumnsAndWidths) {
  const struct {
    int row, col, width;
  } cases[] = {{4, 33, 20}, {6, 33, 40},  {7, 33, 14}, {8, 33, 4},  {10, 13, 60},
               {14, 33, 2}, {15, 33, 10}, {16, 33, 2}, {18, 6, 52}, {19, 6, 52}};
  for (const auto& c : cases) {
    record() = FullRecord('1');
    Select(c.row);
    // The second Enter ends the input with nothing typed; it is there so that a key read, and with
    // it a snapshot, happens while the bar is open.
    Keys({keys::kEnter, keys::F(2)});
    const auto shots = Run();
    // For row 4 the snapshots are 0 at the Down, 1 at the Enter and 2 with the bar open, which is
    // 4 - 3 + 1.
    const platform::Screen& bar = shots[static_cast<std::size_t>(c.row - 3 + 1)];
    // The record has text in these fields, yet the cells must hold no character: the bar opens
    // empty and does not offer the old value for editing.
    for (int col = c.col; col < c.col + c.width; ++col)
      ASSERT_EQ(bar.At(c.row, col), (Cell{0, 1, 15})) << "row " << c.row << ", column " << col;
    // One cell to either side is back on background 1, so a bar too wide or shifted by a column is
    // caught.
    EXPECT_EQ(bar.At(c.row, c.col + c.width).bg, 1) << "row " << c.row << ": the bar ends";
    EXPECT_EQ(bar.At(c.row, c.col - 1).bg, 1) << "row " << c.row << ": the bar starts";
  }
}

// An input replaces the field as a whole. Ending it without typing blanks the old value instead of
// keeping it, and text that is too long loses its end.
TEST_F(EntryFormTest, TypedLinesAreStoredCutAndUpperCased) {
  const std::string letters25 = "abcdefghijklmnopqrstuvwxy";
  const std::string long50(50, 'm');
  // In the country case the k after \x81 is not a hexadecimal digit and so ends the escape. The
  // byte 0x81 is a small u with dots in code page 850 and 0x9a its capital, which a conversion
  // limited to a to z would leave alone.
  const struct {
    const char* name;
    int row;
    std::string typed;
    void (*expect)(data::ContactRecord&);
  } cases[] = {
      {"Enter twice leaves the field blank", 4, "",
       [](data::ContactRecord& r) { data::SetField(r.lastName, ""); }},
      {"25 characters keep 20", 4, letters25,
       [](data::ContactRecord& r) { data::SetField(r.lastName, "abcdefghijklmnopqrst"); }},
      {"first name", 5, "Ann", [](data::ContactRecord& r) { data::SetField(r.firstName, "Ann"); }},
      {"phone", 7, "555 1234", [](data::ContactRecord& r) { data::SetField(r.phone, "555 1234"); }},
      {"e-mail keeps 45 of its 60", 10, long50,
       [](data::ContactRecord& r) { data::SetField(r.email, std::string(45, 'm')); }},
      {"city as typed", 13, "boston",
       [](data::ContactRecord& r) { data::SetField(r.city, "boston"); }},
      {"state upper-cased", 14, "ny",
       [](data::ContactRecord& r) { data::SetField(r.state, "NY"); }},
      {"state keeps 2", 14, "mass", [](data::ContactRecord& r) { data::SetField(r.state, "MA"); }},
      {"country upper-cased, code page 850 too", 16, "\x81k",
       [](data::ContactRecord& r) { data::SetField(r.country, "\x9aK"); }},
      {"notes 1", 18, "call back",
       [](data::ContactRecord& r) { data::SetField(r.notes1, "call back"); }},
      {"notes 2", 19, "", [](data::ContactRecord& r) { data::SetField(r.notes2, ""); }},
  };
  for (const auto& c : cases) {
    record() = FullRecord('1');
    data::ContactRecord want = FullRecord('1');
    // The expected change is applied to a second full record. Comparing the bytes of both then
    // also proves that the input touched none of the other fields.
    c.expect(want);
    Select(c.row);
    terminal.Type(c.typed);
    Keys({keys::kEnter, keys::F(2)});
    Run();
    EXPECT_EQ(Bytes(record()), Bytes(want)) << c.name;
  }
}

TEST_F(EntryFormTest, OtherKeysOnlyRedrawWithThePointerBackOnRow3) {
  record() = FullRecord('2');
  const data::ContactRecord before = record();
  // Left out are the keys that do something on the form: the arrows, Enter, Esc, F2 to finish and
  // F8 for the keywords.
  const std::vector<Key> redrawOnly = {
      keys::kSpace, keys::kPgUp, keys::kPgDn, keys::kHome, keys::kEnd, keys::F(1), keys::F(3),
      keys::F(4),   keys::F(5),  keys::F(6),  keys::F(7),  keys::F(9), keys::F(10)};
  // Row 17 first, then each key with the pointer moved off row 3.
  Select(17);
  // The Down in front moves the pointer to row 4, so that its return to row 3 is the visible sign
  // of a redraw.
  for (Key k : redrawOnly) Keys({keys::kDown, k});
  Keys({keys::F(2)});
  const auto shots = Run();
  // Every redraw shows the pointer on row 3 only: after row 17's Enter, and after each key.
  std::vector<std::size_t> afterKey = {15};
  // Snapshot 15 follows the 15 keys that select row 17. Each further pair is a Down and the key
  // under test, so the screen after the first pair is 17, after the second 19, and after the last
  // of the 13 pairs 41.
  for (std::size_t i = 0; i < redrawOnly.size(); ++i) afterKey.push_back(17 + 2 * i);
  for (std::size_t i : afterKey) {
    // Stops the test before an index beyond the snapshots is used, should the form have ended too
    // early.
    ASSERT_LT(i, shots.size());
    EXPECT_EQ(shots[i].At(3, 3).ch, 16) << "snapshot " << i;
    EXPECT_EQ(shots[i].At(4, 3).ch, 0) << "snapshot " << i;
    EXPECT_EQ(shots[i].At(17, 3).ch, 0) << "snapshot " << i;
  }
  // Snapshot 14 comes after the 14 Downs and before the Enter; without this check the test could
  // pass with a pointer that had not moved at all.
  EXPECT_EQ(shots[14].At(17, 3).ch, 16) << "the pointer had gone to row 17";
  EXPECT_EQ(Bytes(record()), Bytes(before));
  EXPECT_EQ(terminal.Beeps(), 0);
}

// The first letter tells individual from organization, the second personal from public; together
// they give one of the four codes. In the last case an i at the second prompt is ignored too, so
// the first choice cannot be taken back there.
TEST_F(EntryFormTest, ChoosingTheCategory) {
  const struct {
    std::vector<Key> keys;
    char category;
  } cases[] = {
      {{platform::Char('I'), platform::Char('P')}, '1'},
      {{platform::Char('o'), platform::Char('p')}, '2'},
      {{platform::Char('i'), platform::Char('R')}, '3'},
      {{platform::Char('O'), platform::Char('r')}, '4'},
      // No way out: Esc, F2 and other letters are ignored at both prompts.
      {{keys::kEsc, keys::F(2), platform::Char('x'), platform::Char('o'), keys::kEsc,
        platform::Char('i'), keys::kEnter, platform::Char('r')},
       '4'},
  };
  for (const auto& c : cases) {
    record() = FullRecord('1');
    Select(3);
    for (Key k : c.keys) terminal.Add(k);
    Keys({keys::F(2)});
    const auto shots = Run();
    EXPECT_EQ(record().category[0], c.category);
    // Snapshot 0 is the Enter on row 3, so 1 shows the first prompt before a letter is given.
    const platform::Screen& first = shots[1];
    EXPECT_EQ(first.Text(3, 33, 31), "(I)ndividual or (O)rganization?") << c.category;
    EXPECT_EQ(first.At(3, 33), (Cell{'(', 1, 15})) << c.category;
    // The last snapshot is the redrawn form waiting for F2. The one before it was taken as the
    // second prompt read its accepted letter, however many ignored keys came earlier.
    const platform::Screen& second = shots[shots.size() - 2];
    EXPECT_EQ(second.Text(3, 33, 31), "pe(R)sonal or (P)ublic?        ") << c.category;
    // Column 63 is the last cell of the 31 that the longer first prompt covered. It must be
    // blanked in the prompt's colours, or the old question mark would still stand there.
    EXPECT_EQ(second.At(3, 63), (Cell{' ', 1, 15})) << c.category;
  }
}

TEST_F(EntryFormTest, ACategoryChosenOnAnEmptyRecordShowsItsText) {
  // A record of zero bytes has no category, and the form would be drawn without a text and in the
  // frame's colours. The choice must bring in both.
  std::memset(&record(), 0, sizeof record());
  Select(3);
  Keys({platform::Char('o'), platform::Char('r'), keys::F(2)});
  // The last snapshot is the one at F2, after the choice has led to a redraw.
  const platform::Screen s = Run().back();
  EXPECT_EQ(s.Text(3, 5, 51), "Category..................: Organization (Personal)");
  EXPECT_EQ(s.At(4, 5).fg, 11);
}

TEST_F(EntryFormTest, KeywordDialogueDeleteBlanksOneSlot) {
  // F8 anywhere, and Enter on row 20 (Up from row 3 wraps there), open the same dialogue.
  const std::vector<std::vector<Key>> openers = {
      {keys::F(8)}, {keys::kDown, keys::kDown, keys::F(8)}, {keys::kUp, keys::kEnter}};
  for (const auto& opener : openers) {
    record() = FullRecord('1');
    for (Key k : opener) terminal.Add(k);
    // Keys that are not a slot number, and then not D or R, are ignored.
    Keys({platform::Char('4'), keys::kEsc, platform::Char('2'), platform::Char('x'), keys::kEsc,
          platform::Char('d'), keys::F(2)});
    const auto shots = Run();
    // The number of opening keys is also the index of the first screen inside the dialogue, which
    // asks for the slot: 1 for F8 alone, 3 after two Downs and F8.
    const std::size_t asked = opener.size();
    const platform::Screen& slot = shots[asked];
    EXPECT_EQ(slot.At(1, 1), (Cell{0, 4, 4})) << "the legend gives way to a red bar";
    EXPECT_EQ(slot.At(1, 80), (Cell{0, 4, 4}));
    EXPECT_EQ(slot.Text(3, 65, 12), "\x04 KEYWORDS \x04") << "the keyword panel is shown";
    EXPECT_EQ(slot.At(3, 5), (Cell{201, 15, 5}));
    EXPECT_EQ(slot.At(5, 31), (Cell{188, 15, 5}));
    EXPECT_EQ(slot.Text(4, 6, 22), " KeyWord (1), (2), (3)");
    // The 4 and the Esc are read by the slot question and the 2 answers it, so three snapshots
    // later the second question is on the screen, with the chosen slot number in its text.
    const platform::Screen& action = shots[asked + 3];
    EXPECT_EQ(action.At(6, 5), (Cell{200, 15, 5}));
    EXPECT_EQ(action.Text(4, 6, 23), " (D)elete or (R)eplace ");
    EXPECT_EQ(action.Text(5, 6, 14), " KeyWord  2  ?");
    // Slots 1 and 3 must keep their text, as just the chosen slot is blanked and the others do not
    // move up.
    EXPECT_EQ(data::FieldText(record().keyword1), "ALPHA         ");
    EXPECT_EQ(data::FieldText(record().keyword2), std::string(14, ' '));
    EXPECT_EQ(data::FieldText(record().keyword3), "GAMMA         ");
  }
}

TEST_F(EntryFormTest, ReplaceStoresThePickedKeywordKeptWhileTheFormIsOpen) {
  // Keywords stand in the file one after another, each padded to 14 characters, with nothing
  // between them.
  WriteHostFile("DATA/KEYWORDS.DAT", "APPLE         BANANA        CHERRY        ");
  record() = FullRecord('1');
  // Slot 1 held ALPHA before. Replace writes the current pick even when there is none yet, and the
  // old keyword is lost.
  Keys({keys::F(8), platform::Char('1'), platform::Char('R'), keys::kEsc});  // nothing picked
  // The list opens on APPLE, so one Down and Enter pick BANANA.
  Keys({keys::F(8), platform::Char('2'), platform::Char('r'), keys::kDown, keys::kEnter});
  Keys({keys::F(8), platform::Char('3'), platform::Char('R'), keys::kEsc});  // BANANA again
  Keys({keys::F(2)});
  const auto shots = Run();
  EXPECT_EQ(data::FieldText(record().keyword1), std::string(14, ' '))
      << "Esc before any pick leaves the slot blank";
  EXPECT_EQ(data::FieldText(record().keyword2), "BANANA        ");
  EXPECT_EQ(data::FieldText(record().keyword3), "BANANA        ") << "the last pick is kept";
  // Three keys have been read by then, F8, the slot number and R, so this is the list waiting for
  // its first key.
  const platform::Screen& picking = shots[3];
  EXPECT_EQ(picking.Text(4, 6, 19), " Select Keyword  1 ");
  EXPECT_EQ(picking.Text(5, 6, 19), " From list ----->>>");

  // A new form starts with nothing picked.
  Keys({keys::F(8), platform::Char('3'), platform::Char('R'), keys::kEsc, keys::F(2)});
  Run();
  EXPECT_EQ(data::FieldText(record().keyword3), std::string(14, ' '));
}

TEST_F(EntryFormTest, KeywordCommandsInTheListLeaveTheRecordOnTheFormAlone) {
  // Renaming or removing a keyword in the list rewrites the contacts that hold it; the record
  // being typed must come back from the list as it went in, but for that same change.
  const struct {
    const char* name;
    std::vector<Key> inList;
    const char* replacement;  // typed after the keys in the list, then P
    std::string otherSlotAfter;
  } cases[] = {
      {"rename", {keys::F(3), keys::kEnter}, "OMEGA", "OMEGA         "},
      {"remove", {keys::F(10), keys::kEnter, Char('y'), Char('y')}, nullptr, std::string(14, ' ')},
  };
  for (const auto& c : cases) {
    WriteHostFile("DATA/KEYWORDS.DAT", "ALPHA         BETA          ");
    data::ContactRecord other = Person('1', "Other", "Olga");
    // ALPHA now stands in slot 2 of a stored contact and in slot 1 of the record on the form,
    // while slot 3 is the one being replaced. The command must change the first two without mixing
    // up the records.
    data::SetField(other.keyword2, "ALPHA");
    WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes({other, FullRecord('2')}));
    // Set after the file is written: the record on the form is a separate one, and the command
    // must leave it here although it goes through the stored contacts.
    record() = FullRecord('1');
    Keys({keys::F(8), Char('3'), Char('R')});
    // Both commands act on ALPHA, the first keyword in the list, since no arrow key comes before
    // them.
    for (Key k : c.inList) terminal.Add(k);
    if (c.replacement) {
      terminal.Type(c.replacement);
      Keys({keys::kEnter, Char('P')});
    }
    // Esc leaves the list without a pick, and F2 then ends the form.
    Keys({keys::kEsc, keys::F(2)});
    Run();
    data::ContactRecord want = FullRecord('1');
    data::SetField(want.keyword1, c.otherSlotAfter);  // ALPHA renamed or removed on the form too
    data::SetField(want.keyword3, "");                // Esc in the list: nothing picked
    EXPECT_EQ(Bytes(record()), Bytes(want)) << c.name;
    const std::string stored = ReadHostFile("DATA/CONTACTS.DAT");
    // Both contacts must still be there; this also guarantees enough bytes for the copy of the
    // first one below.
    ASSERT_EQ(stored.size(), 2 * sizeof(data::ContactRecord)) << c.name;
    data::ContactRecord storedOther;
    std::memcpy(&storedOther, stored.data(), sizeof storedOther);
    EXPECT_EQ(data::FieldText(storedOther.keyword2), c.otherSlotAfter)
        << c.name << ": the command did its work on the file";
  }
}

// The form does not put the old values back on Esc. A caller must look for the marker in the phone
// field, as the typed last name is still in the record. The typed phone number is gone, because
// the marker fills that field completely.
TEST_F(EntryFormTest, EscLeavesTheAbortMarkerAndKeepsWhatWasTyped) {
  record() = FullRecord('1');
  Select(7);
  terminal.Type("555-9999");
  Keys({keys::kEnter});
  Select(4);
  terminal.Type("Newname");
  Keys({keys::kEnter, keys::kEsc});
  Run();
  EXPECT_EQ(data::FieldText(record().phone), data::kAbortMarker);
  EXPECT_EQ(data::FieldText(record().lastName), "Newname             ");
}

}  // namespace
