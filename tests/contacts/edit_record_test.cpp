/*
 * Drives the edit command from queued keys: it reads one record, shows it on the entry form, and
 * on F2 writes it back, asking about a re-sort where the record's place may have changed. Each
 * test stores a contact file, queues the whole key sequence, runs the command and then compares
 * the file's bytes and the screens kept at key reads and pauses. Two tests rewrite the file while
 * the form is open, as another user would, to check which record takes the save. Keys must be
 * queued before the command starts, since it runs to its end in one call.
 */
#include "contacts/edit_record.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using platform::Cell;
using platform::Char;
using platform::Key;
using testing_support::MeanwhileTerminal;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

// The capital N marks the answer that Enter gives.
constexpr const char* kQuestion = "Re-Sort the file? (N/y)";

// Holds three contacts in sort order and the helpers that queue keys for the form. Most edits go
// to record 2, the middle one, so that a write at a wrong place would damage a neighbour and show
// in the byte comparison.
class EditRecordTest : public testing_support::AppFixture {
 protected:
  EditRecordTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  // Puts the starting file back. Loops call it for each case because the case before may have
  // changed the file.
  void Store() { WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(file)); }
  // On the form: Enter on a row, the text, Enter.
  void Fill(int row, std::string_view text) {
    // The pointer starts on row 3, so row 7 takes four Downs. It is back on row 3 after a field
    // has been entered, which lets several calls follow each other, each counting from row 3
    // again.
    for (int r = 3; r < row; ++r) terminal.Add(keys::kDown);
    terminal.Add(keys::kEnter);
    terminal.Type(text);
    terminal.Add(keys::kEnter);
  }
  void Run(long long recordNo) {
    contacts::EditRecord(*app, recordNo);
    // A key left over means that the command ended early or did not ask a question the test had
    // answered.
    EXPECT_EQ(terminal.Pending(), 0u) << "every key was used";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  std::string Stored() const { return ReadHostFile("DATA/CONTACTS.DAT"); }
  // Whether a note stood on row 13 at a key read or pause, from snapshot from on.
  bool Shown(std::string_view text, std::size_t from = 0) const {
    // The snapshots pile up over all runs of a test. A test that loops over cases passes the count
    // taken before its run as the start, or a note from an earlier case would be found again.
    const auto& shots = terminal.Snapshots();
    for (std::size_t i = from; i < shots.size(); ++i)
      if (shots[i].Text(13, 22, static_cast<int>(text.size())) == text) return true;
    return false;
  }

  // Sorted by organization name for categories 2 and 4 and by last name for category 1: ACME,
  // BAKER, CITY.
  std::vector<data::ContactRecord> file = {Organization('2', "ACME PLUMBING", "555-0001"),
                                           Person('1', "BAKER", "Bob", "555-0002"),
                                           Organization('4', "CITY LIBRARY", "555-0003")};
};

// The question depends on which field's bytes changed and not on whether the sort key did. BAKER
// to BAKEr gives the same upper-cased key, category 1 to 3 stays an individual, and a person is
// not sorted by organization, yet all three ask.
TEST_F(EditRecordTest, WritesInPlaceAndAsksOnlyWhenThePlaceMayHaveChanged) {
  const struct {
    const char* name;
    std::vector<Key> keys;  // on the form, before F2
    void (*change)(data::ContactRecord&);
    bool asks;
  } cases[] = {
      {"phone", {}, [](data::ContactRecord& r) { data::SetField(r.phone, "555-9999"); }, false},
      {"first name",
       {},
       [](data::ContactRecord& r) { data::SetField(r.firstName, "Robert"); },
       false},
      {"one letter's case in the last name",
       {},
       [](data::ContactRecord& r) { data::SetField(r.lastName, "BAKEr"); },
       true},
      {"category 1 to 3",
       {keys::kEnter, Char('i'), Char('r')},
       [](data::ContactRecord& r) { r.category[0] = '3'; },
       true},
      {"organization",
       {},
       [](data::ContactRecord& r) { data::SetField(r.organization, "X"); },
       true},
      {"nothing", {}, [](data::ContactRecord&) {}, false},
  };
  for (const auto& c : cases) {
    Store();
    // The wanted record is made first, and the keys are then derived from its differences to the
    // stored one. Only changed text fields are typed, so the remaining fields must come through
    // the form untouched.
    data::ContactRecord want = file[1];
    c.change(want);
    // These go in before any text because they choose the category, which is on row 3, where the
    // pointer stands at the start.
    for (Key k : c.keys) terminal.Add(k);
    // Type the changed text fields over the old ones.
    const struct {
      int row;
      const data::Field<20>* now;
      const data::Field<20>* old;
    } names[] = {{4, &want.lastName, &file[1].lastName}, {5, &want.firstName, &file[1].firstName}};
    // Trimmed because the fields carry their padding: BAKEr is typed as 5 characters and not as
    // 20.
    for (const auto& n : names)
      if (*n.now != *n.old) Fill(n.row, data::Trim(data::FieldText(*n.now)));
    if (want.organization != file[1].organization)
      Fill(6, data::Trim(data::FieldText(want.organization)));
    if (want.phone != file[1].phone) Fill(7, data::Trim(data::FieldText(want.phone)));
    terminal.Add(keys::F(2));
    // Queued just for the cases that should ask. If the question came up unexpectedly there would
    // be no key for it, and if it stayed away this one would be left over.
    if (c.asks) terminal.Add(keys::kEnter);  // the default: no re-sort
    const std::size_t before = terminal.Snapshots().size();
    Run(2);
    std::vector<data::ContactRecord> expected = file;
    expected[1] = want;
    EXPECT_EQ(Stored(), RecordBytes(expected)) << c.name << ": record 2 written in place";
    EXPECT_EQ(Shown(kQuestion, before), c.asks) << c.name;
    EXPECT_FALSE(Shown("Record Has Not Been Changed...", before)) << c.name;
    if (c.asks) {
      // The answer is the last key read and nothing pauses after it, so the last snapshot shows
      // the question in its box.
      const platform::Screen& q = terminal.Snapshots().back();
      EXPECT_EQ(q.At(12, 20), (Cell{201, 4, 15})) << c.name;
      EXPECT_EQ(q.At(14, 60), (Cell{188, 4, 15})) << c.name;
    }
  }
}

// Just y in either case starts the re-sort. Any other key in the table, F2 included, counts as no,
// and the edited record is then still saved at its old place.
TEST_F(EditRecordTest, YesReSortsTheFileOtherAnswersLeaveIt) {
  const struct {
    Key answer;
    bool sorted;
  } cases[] = {{Char('y'), true},
               {Char('Y'), true},
               {keys::kEnter, false},
               {Char('n'), false},
               {keys::F(2), false}};
  for (const auto& c : cases) {
    Store();
    Fill(4, "ZIMMER");
    terminal.Add({keys::F(2), c.answer});
    Run(2);
    std::vector<data::ContactRecord> edited = file;
    data::SetField(edited[1].lastName, "ZIMMER");
    // ZIMMER belongs behind CITY LIBRARY, so the order becomes records 1, 3, 2 of the stored file.
    const std::vector<data::ContactRecord> sorted = {file[0], file[2], edited[1]};
    EXPECT_EQ(Stored(), RecordBytes(c.sorted ? sorted : edited)) << int(c.answer.code);
  }
}

TEST_F(EditRecordTest, EscWritesNothingAndSaysSo) {
  Store();
  Fill(4, "CHANGED");
  // A second field is changed before Esc, so the test shows that none of several finished inputs
  // reaches the file.
  Fill(7, "555-7777");
  terminal.Add(keys::kEsc);
  Run(2);
  EXPECT_EQ(Stored(), RecordBytes(file));
  EXPECT_TRUE(Shown("Record Has Not Been Changed..."));
  EXPECT_FALSE(Shown(kQuestion));
  // The note stands for two seconds and goes by itself; no key is queued to dismiss it.
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_EQ(terminal.Snapshots().back().At(12, 20), (Cell{201, 4, 15}));
}

TEST_F(EditRecordTest, TheFormShowsTheRecordRead) {
  Store();
  terminal.Add(keys::F(2));
  Run(3);
  // The first snapshot is taken when the form waits for its first key, so it shows the record as
  // read, before anything could change it.
  const platform::Screen& form = terminal.Snapshots().front();
  EXPECT_EQ(form.Text(3, 5, 51), "Category..................: Organization (Personal)");
  EXPECT_EQ(form.Text(6, 33, 12), "CITY LIBRARY");
  EXPECT_EQ(Stored(), RecordBytes(file)) << "F2 without changes writes the same bytes";
}

// The record is looked for again at saving time by the bytes it had when the form opened. Its
// number alone would not do: with a record deleted in front, number 2 is CITY LIBRARY, which the
// save would overwrite.
TEST_F(EditRecordTest, TheEditFindsItsRecordWhereAnotherUserMovedIt) {
  const data::ContactRecord added = Person('1', "AARON", "Ann");
  data::ContactRecord rephoned = file[1];
  data::SetField(rephoned.phone, "555-4444");
  const struct {
    const char* name;
    std::vector<data::ContactRecord> meanwhile;  // the file as the other user left it
    int editedAt;                                // index of the record edited, -1: none
  } cases[] = {
      {"a record deleted in front of it", {file[1], file[2]}, 0},
      {"a record inserted in front of it", {added, file[0], file[1], file[2]}, 2},
      {"the file re-sorted", {file[2], file[1], file[0]}, 1},
      {"its phone changed meanwhile: the other user's save stands",
       {file[0], rephoned, file[2]},
       -1},
      {"the record itself deleted", {file[0], file[2]}, -1},
  };
  for (const auto& c : cases) {
    Store();
    // Another user of the data directory changes the contact file while the form waits for
    // its first key.
    MeanwhileTerminal other(terminal, 1,
                            [&] { WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(c.meanwhile)); });
    app::App run(screen, other, *fs, clock);
    run.dataPath = app->dataPath;
    Fill(5, "Robert");
    terminal.Add(keys::F(2));
    const std::size_t before = terminal.Snapshots().size();
    // Called directly because the Run helper works on the fixture's own app and not on the one
    // with the wrapped terminal; its two checks are therefore repeated here.
    contacts::EditRecord(run, 2);
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    std::vector<data::ContactRecord> expected = c.meanwhile;
    if (c.editedAt >= 0) {
      // The record as on the form: of two users editing one contact, the later one wins.
      data::ContactRecord& edited = expected[static_cast<std::size_t>(c.editedAt)];
      // The whole record from the form is expected at the place found, not just the field that was
      // typed.
      edited = file[1];
      data::SetField(edited.firstName, "Robert");
    }
    EXPECT_EQ(Stored(), RecordBytes(expected)) << c.name << ": no other contact overwritten";
    // A save that finds no place to go ends with the same note as Esc, so the user learns that the
    // edit was not stored.
    EXPECT_EQ(Shown("Record Has Not Been Changed...", before), c.editedAt < 0) << c.name;
  }
}

// Two contacts with the same three names: A opens the second one, B changes or deletes one
// of them, then A saves a fax. Only a record that still holds the bytes A started from takes
// the save; names alone never pick one, so the first John is never overwritten.
TEST_F(EditRecordTest, NamesSharedByTwoRecordsNeverPickOne) {
  data::ContactRecord firstJohn = Person('1', "SMITHSON", "John", "111-1111");
  data::SetField(firstJohn.organization, "Acme");
  data::SetField(firstJohn.notes1, "the first John");
  data::ContactRecord secondJohn = firstJohn;
  data::SetField(secondJohn.phone, "222-2222");
  data::SetField(secondJohn.notes1, "the second John");
  data::ContactRecord rephoned = secondJohn;  // as B saved it
  data::SetField(rephoned.phone, "333-3333");
  std::vector<data::ContactRecord> before = testing_support::GenerateContacts(40);
  // The two Johns go to indexes 20 and 21 of what becomes 42 records. Record numbers start at 1,
  // so the second John is record 22.
  before.insert(before.begin() + 20, {firstJohn, secondJohn});
  auto edit = [&](auto change) {
    // A fresh copy for each case: the change works on it, and the starting list stays as it was
    // for the others.
    std::vector<data::ContactRecord> f = before;
    change(f);
    return f;
  };
  const struct {
    const char* name;
    std::vector<data::ContactRecord> byB;  // the file as B left it
    int editedAt;                          // where A's save lands, -1: nowhere
  } cases[] = {
      {"B changed the second John", edit([&](auto& f) { f[21] = rephoned; }), -1},
      {"B deleted the second John", edit([&](auto& f) { f.erase(f.begin() + 21); }), -1},
      {"B changed the second John and deleted the first", edit([&](auto& f) {
         // Changed before the other is erased, because erasing index 20 moves the second John down
         // to 20 and index 21 would then be an unrelated contact.
         f[21] = rephoned;
         f.erase(f.begin() + 20);
       }),
       -1},
      {"B deleted the first John: the second found where it moved",
       edit([&](auto& f) { f.erase(f.begin() + 20); }), 20},
  };
  for (const auto& c : cases) {
    file = before;
    Store();
    MeanwhileTerminal other(terminal, 1,
                            [&] { WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(c.byB)); });
    app::App run(screen, other, *fs, clock);
    run.dataPath = app->dataPath;
    // Row 9 is the fax number, which is not part of the names and does not bring up the re-sort
    // question.
    Fill(9, "999-9999");
    terminal.Add(keys::F(2));
    const std::size_t shots = terminal.Snapshots().size();
    contacts::EditRecord(run, 22);
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    std::vector<data::ContactRecord> expected = c.byB;
    if (c.editedAt >= 0) {
      // Expected in just one case: the first John is gone and the second, its bytes unchanged, has
      // moved from index 21 to 20. In the other cases no record holds the starting bytes any more,
      // and B's file must stay as it is.
      data::ContactRecord faxed = secondJohn;
      data::SetField(faxed.fax, "999-9999");
      expected[static_cast<std::size_t>(c.editedAt)] = faxed;
    }
    EXPECT_EQ(Stored(), RecordBytes(expected)) << c.name;
    EXPECT_EQ(Shown("Record Has Not Been Changed...", shots), c.editedAt < 0) << c.name;
  }
}

TEST_F(EditRecordTest, ARecordNumberBeyondTheFileWritesNothing) {
  Store();
  // No key is queued, and none must be asked for: record 5 of 3 ends the command before the form
  // is drawn.
  Run(5);
  EXPECT_EQ(Stored(), RecordBytes(file));
  EXPECT_TRUE(terminal.Snapshots().empty()) << "no form for a record that is not there";
}

}  // namespace
