/*
 * Checks that an edit made on a found contact is written back only while the contact file still
 * holds that record byte for byte. Both tests fill DATA/CONTACTS.DAT with a set of records, run
 * the edit for one found record and compare the whole file afterwards. The first calls
 * WriteBackFound directly; the second drives EditSearchResult with queued keys and also checks the
 * note and the pause that a refused edit brings.
 */
#include "keywords/search_edit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using data::SetField;
using testing_support::Person;
using testing_support::RecordBytes;

// Two of these records differ only in address1, so their names collide while their bytes do not.
// That tells a match by bytes from a match by names alone.
data::ContactRecord Smith(std::string_view street) {
  data::ContactRecord r = Person('1', "Smith", "John", "555-0001");
  data::SetField(r.address1, street);
  return r;
}

class WriteBackFoundTest : public testing_support::AppFixture {
 protected:
  // Must name the directory that the tests fill through DATA/CONTACTS.DAT.
  WriteBackFoundTest() { UseDataDirectory("DATA"); }
};

TEST_F(WriteBackFoundTest, OnlyTheRecordAsFoundInEveryByte) {
  const data::ContactRecord elm = Smith("1 Elm Street");
  const data::ContactRecord oak = Smith("2 Oak Avenue");
  const data::ContactRecord jones = Person('1', "Jones", "Mary");
  data::ContactRecord oakChanged = oak;  // as another user left it meanwhile
  data::SetField(oakChanged.notes1, "moved");
  data::ContactRecord edited = oak;
  data::SetField(edited.phone, "555-9999");
  const struct {
    const char* name;
    std::vector<data::ContactRecord> file;
    data::ContactRecord found;
    std::vector<data::ContactRecord> after;
  } cases[] = {
      {"the same bytes win over the same names in front", {elm, oak}, oak, {elm, edited}},
      {"changed meanwhile, its names alone: nothing written",
       {jones, oakChanged},
       oak,
       {jones, oakChanged}},
      {"moved by another user: found where it stands", {oak, jones}, oak, {edited, jones}},
      {"changed meanwhile, its names shared: nothing written",
       {jones, elm, oakChanged},
       oak,
       {jones, elm, oakChanged}},
      {"an identical twin: the first of them", {jones, oak, oak}, oak, {jones, edited, oak}},
      {"names gone: nothing written", {jones, elm}, Person('1', "Smith", "Jon"), {jones, elm}},
  };
  for (const auto& c : cases) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(c.file));
    const bool written = keywords::WriteBackFound(*app, c.found, edited);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(c.after)) << c.name;
    // The return value must be true exactly when the file changed. This holds as a check because
    // edited differs from oak in the phone, so a write-back always alters the bytes.
    EXPECT_EQ(written, RecordBytes(c.after) != RecordBytes(c.file)) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
  }
}

// The list is built again either way, since the file has changed; the note tells the user
// that this edit went nowhere.
TEST_F(WriteBackFoundTest, AnEditThatFindsNoSingleRecordSaysSo) {
  const data::ContactRecord elm = Smith("1 Elm Street");
  const data::ContactRecord oak = Smith("2 Oak Avenue");
  data::ContactRecord oakChanged = oak;
  data::SetField(oakChanged.notes1, "moved");
  const struct {
    const char* name;
    std::vector<data::ContactRecord> file;
    bool written;
  } cases[] = {
      {"found as read", {elm, oak}, true},
      {"its names on two records", {elm, oakChanged}, false},
      {"changed meanwhile, its names on no other record",
       {Person('1', "Jones", "Mary"), oakChanged},
       false},
      {"gone", {Person('1', "Jones", "Mary")}, false},
  };
  data::ContactRecord edited = oak;
  data::SetField(edited.phone, "555-7777");
  for (const auto& c : cases) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(c.file));
    app->currentRecord = oak;
    // The phone on row 7 of the form, then F2.
    for (int row = 3; row < 7; ++row) terminal.Add(platform::keys::kDown);
    // The loop above queued four Down keys, for rows 3 to 6, which lead from row 3 to row 7.
    terminal.Add(platform::keys::kEnter);
    terminal.Type("555-7777");
    terminal.Add({platform::keys::kEnter, platform::keys::F(2)});
    const long long pausedBefore = terminal.PausedMs();
    // True for refused edits as well, so the result does not tell whether the edit was saved.
    EXPECT_TRUE(keywords::EditSearchResult(*app)) << c.name;
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    std::vector<data::ContactRecord> after = c.file;
    // The one case that is written has oak at index 1; a new written case with oak elsewhere needs
    // its own index.
    if (c.written) after[1] = edited;
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(after)) << c.name;
    EXPECT_EQ(RowText(13, 22, 30) == "Record Has Not Been Changed...", !c.written) << c.name;
    EXPECT_EQ(terminal.PausedMs() - pausedBefore, c.written ? 0 : 2000) << c.name;
  }
}

}  // namespace
