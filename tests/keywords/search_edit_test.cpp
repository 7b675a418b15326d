#include "keywords/search_edit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using contacts::ContactRecord;
using contacts::SetField;
using testing_support::Person;
using testing_support::ToBytes;

ContactRecord Smith(std::string_view street) {
  ContactRecord r = Person('1', "Smith", "John", "555-0001");
  SetField(r.address1, street);
  return r;
}

class WriteBackFoundTest : public testing_support::AppFixture {
 protected:
  WriteBackFoundTest() { UseDataDirectory("DATA"); }
};

TEST_F(WriteBackFoundTest, TheRecordAsFoundFirstThenItsNames) {
  const ContactRecord elm = Smith("1 Elm Street");
  const ContactRecord oak = Smith("2 Oak Avenue");
  const ContactRecord jones = Person('1', "Jones", "Mary");
  ContactRecord oakChanged = oak;  // as another user left it meanwhile
  SetField(oakChanged.notes1, "moved");
  ContactRecord edited = oak;
  SetField(edited.phone, "555-9999");
  const struct {
    const char* name;
    std::vector<ContactRecord> file;
    ContactRecord found;
    std::vector<ContactRecord> after;
  } cases[] = {
      {"the same bytes win over the same names in front", {elm, oak}, oak, {elm, edited}},
      {"changed meanwhile: the first of its names",
       {jones, oakChanged, elm},
       oak,
       {jones, edited, elm}},
      {"an identical twin: the first of them", {jones, oak, oak}, oak, {jones, edited, oak}},
      {"names gone: nothing written", {jones, elm}, Person('1', "Smith", "Jon"), {jones, elm}},
  };
  for (const auto& c : cases) {
    WriteHostFile("DATA/CONTACTS.DAT", ToBytes(c.file));
    keywords::WriteBackFound(*app, c.found, edited);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), ToBytes(c.after)) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
  }
}

}  // namespace
