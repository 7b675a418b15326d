/*
 * Runs the New Entry command from scripted keys: two questions settle the category, a form takes
 * the fields, and F2 passes the record on to be placed in the contact file. The constructor stores
 * three sorted records and leaves an old record in the buffer, so a field that is not blanked
 * shows up in the result. Keys and Fill queue the input before Run starts the command. The tests
 * then compare the stored bytes, the screen snapshots and the time paused.
 */
#include "contacts/new_entry.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using platform::Cell;
using platform::Char;
using platform::Key;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

class NewEntryTest : public testing_support::AppFixture {
 protected:
  NewEntryTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
    // The member file is declared at the end of the class but is already initialized here, since
    // members are built before the constructor body runs.
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(file));
    // Whatever an earlier command left in the buffer.
    app->currentRecord = testing_support::GenerateContacts(1).front();
  }
  void Keys(std::initializer_list<Key> keys) { terminal.Add(keys); }
  // On the form: Enter on a row, the text, Enter.
  void Fill(int row, std::string_view text) {
    // The Down keys are counted from row 3 on each call, so the form must have its cursor back on
    // that row after a field is entered. Row 4 takes one Down, row 6 takes three.
    for (int r = 3; r < row; ++r) terminal.Add(keys::kDown);
    terminal.Add(keys::kEnter);
    terminal.Type(text);
    terminal.Add(keys::kEnter);
  }
  void Run() {
    contacts::NewEntry(*app);
    // Keys left over would mean that the command ended earlier than the script assumes, and they
    // would leak into the next run.
    EXPECT_EQ(terminal.Pending(), 0u) << "every key was used";
  }
  std::vector<data::ContactRecord> Stored() const {
    const std::string bytes = ReadHostFile("DATA/CONTACTS.DAT");
    // The division drops an incomplete record at the end, so the copy below stays within both
    // buffers.
    std::vector<data::ContactRecord> records(bytes.size() / sizeof(data::ContactRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(data::ContactRecord));
    return records;
  }
  // Looks through the snapshots of all runs so far, so it can only prove the form absent in a test
  // where no run reaches it.
  bool FormShown() const {
    for (const auto& s : terminal.Snapshots())
      if (s.Text(3, 5, 9) == "Category.") return true;
    return false;
  }

  const std::vector<data::ContactRecord> file = {Organization('2', "ACME PLUMBING"),
                                                 Person('1', "BAKER", "Bob"),
                                                 Organization('4', "CITY LIBRARY")};
};

TEST_F(NewEntryTest, TheTwoAnswersGiveTheCategoryAndTheRecordGoesInItsPlace) {
  const struct {
    std::vector<Key> answers;
    char category;
  } cases[] = {
      {{Char('I'), Char('P')}, '1'},
      {{Char('o'), Char('p')}, '2'},
      {{Char('i'), Char('r')}, '3'},
      // Other keys are ignored at both questions.
      {{Char('x'), keys::F(2), keys::kEnter, Char('O'), Char('i'), keys::kUp, Char('R')}, '4'},
  };
  for (const auto& c : cases) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(file));
    for (Key k : c.answers) terminal.Add(k);
    // Last name and organization get the same text, so the sort key is "Baker" whichever field the
    // category selects. It equals BAKER without regard to case and therefore goes in front of it,
    // as record 2.
    Fill(4, "Baker");
    Fill(6, "Baker");
    Keys({keys::F(2)});
    Run();
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 4u) << c.category;
    data::ContactRecord want = data::BlankRecord(c.category);
    data::SetField(want.lastName, "Baker");
    data::SetField(want.organization, "Baker");
    EXPECT_EQ(std::memcmp(&stored[1], &want, sizeof want), 0)
        << c.category << ": record 2, every other field blank";
    EXPECT_EQ(data::FieldText(stored[2].lastName), "BAKER               ") << c.category;
  }
}

TEST_F(NewEntryTest, TheQuestionsOnTheirScreen) {
  // Three keys give three snapshots ahead of any note: the first question, the second question and
  // the form.
  Keys({Char('i'), Char('p'), keys::F(2)});
  Run();
  const auto& shots = terminal.Snapshots();
  const platform::Screen& kind = shots[0];
  EXPECT_EQ(kind.Text(1, 1, 16), " <ESC> TO ABORT ");
  EXPECT_EQ(kind.At(1, 17), (Cell{4, 15, 4}));
  EXPECT_EQ(kind.Text(1, 18, 46), " TO CONTINUE PRESS <I> OR <O>, THEN <R> OR <P>");
  EXPECT_EQ(kind.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(kind.At(23, 80), (Cell{188, 15, 1}));
  EXPECT_EQ(kind.Text(3, 5, 33), "  (I)ndividual or (O)rganization?");
  EXPECT_EQ(kind.At(3, 7), (Cell{'(', 15, 1}));
  EXPECT_EQ(kind.At(4, 5).ch, 0) << "the second question comes after the first answer";
  EXPECT_EQ(shots[1].Text(4, 5, 25), "  pe(R)sonal or (P)ublic?");
  const platform::Screen& form = shots[2];
  EXPECT_EQ(form.Text(3, 5, 47), "Category..................: Individual (Public)");
  EXPECT_EQ(form.Text(4, 33, 20), std::string(20, ' ')) << "the old buffer was blanked";
  EXPECT_EQ(form.Text(18, 6, 52), std::string(52, ' '));
}

TEST_F(NewEntryTest, EscAtEitherQuestionEndsWithNothingWritten) {
  const std::vector<std::vector<Key>> cases = {{keys::kEsc}, {Char('o'), keys::kEsc}};
  // The cases hold one and two keys, so the size in a failure message tells which question was
  // left.
  for (const auto& keysBefore : cases) {
    for (Key k : keysBefore) terminal.Add(k);
    Run();
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(file)) << keysBefore.size();
    EXPECT_FALSE(FormShown()) << keysBefore.size();
    // Both the abort note and the insert's note pause, so no pause at all means that neither was
    // shown.
    EXPECT_EQ(terminal.PausedMs(), 0) << keysBefore.size();
  }
}

TEST_F(NewEntryTest, AbandonedFormShowsTheNoteAndWritesNothing) {
  // Esc on the form, and the phone typed as the marker, are the same abandon.
  const struct {
    const char* name;
    const char* phone;
    Key last;
  } cases[] = {{"Esc", "555-1234", keys::kEsc}, {"marker typed", "~!@#$%^&*()_+|", keys::F(2)}};
  for (const auto& c : cases) {
    // Snapshots and paused time add up over the cases, so each case is measured from where it
    // began.
    const std::size_t before = terminal.Snapshots().size();
    const long long pausedBefore = terminal.PausedMs();
    Keys({Char('i'), Char('p')});
    Fill(4, "Zed");
    // In the second case F2 would normally store the record; the marker in the phone field alone
    // turns it into an abandon.
    Fill(7, c.phone);
    terminal.Add(c.last);
    Run();
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(file)) << c.name;
    EXPECT_EQ(terminal.PausedMs() - pausedBefore, 2000) << c.name;
    const platform::Screen& note = terminal.Snapshots().back();
    ASSERT_GT(terminal.Snapshots().size(), before);
    EXPECT_EQ(note.Text(13, 22, 20), "New Entry Aborted...") << c.name;
    EXPECT_EQ(note.At(12, 20), (Cell{201, 4, 15})) << c.name;
    EXPECT_EQ(note.At(14, 60), (Cell{188, 4, 15})) << c.name;
  }
}

TEST_F(NewEntryTest, AnEmptyFileGetsTheRecordAsRecord1) {
  std::filesystem::remove(HostFile("DATA/CONTACTS.DAT"));
  Keys({Char('o'), Char('r')});
  Fill(6, "City Library");
  Keys({keys::F(2)});
  Run();
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].category[0], '4');
  EXPECT_EQ(data::Trim(data::FieldText(stored[0].organization)), "City Library");
  // The last snapshot is the insert's own note, which appears even when there is no file to put in
  // order.
  EXPECT_EQ(terminal.Snapshots().back().Text(13, 20, 41),
            "Hold on... placing new record in order...");
}

}  // namespace
