/*
 * Checks the fixed-width contact record in memory: how text is fitted into its blank-padded
 * fields, what the category byte means for text, colour and kind, and how sort keys are built and
 * compared. The tests share no state.
 */
#include "data/contact_record.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace contacts;

TEST(ContactRecord, AssignmentCutsOrFillsWithBlanks) {
  data::ContactRecord r = data::BlankRecord('1');
  data::SetField(r.lastName, "Smith");
  // Smith takes 5 of the field's 20 characters and blanks fill the other 15; Texas in the two-wide
  // state is cut to Te instead.
  EXPECT_EQ(data::FieldText(r.lastName), "Smith" + std::string(15, ' '));
  data::SetField(r.state, "Texas");
  EXPECT_EQ(data::FieldText(r.state), "Te");
  data::SetField(r.phone, data::kAbortMarker);
  EXPECT_EQ(data::FieldText(r.phone), data::kAbortMarker) << "the marker is exactly the phone's width";
  EXPECT_EQ(r.category[0], '1');
  EXPECT_EQ(data::FieldText(r.notes2), std::string(52, ' '));
}

TEST(ContactRecord, CategoriesTextsAndColours) {
  const struct {
    char code;
    const char* text;
    int fg;
    bool individual;
  } cases[] = {
      {'1', "Individual (Public)", 14, true},
      {'2', "Organization (Public)", 14, false},
      {'3', "Individual (Personal)", 11, true},
      {'4', "Organization (Personal)", 11, false},
      {'\0', "", 15, false},
      {'5', "", 15, false},
  };
  for (const auto& c : cases) {
    data::ContactRecord r = data::BlankRecord(c.code);
    // The code is printed as a number because one case is the zero byte, which would not show up
    // in a failure message.
    EXPECT_EQ(data::CategoryText(data::CategoryOf(r)), c.text) << int(c.code);
    EXPECT_EQ(data::CategoryForeground(data::CategoryOf(r)), c.fg) << int(c.code);
    EXPECT_EQ(data::IsIndividual(data::CategoryOf(r)), c.individual) << int(c.code);
  }
}

TEST(ContactRecord, SortKeyByKindUpperCasedFullWidth) {
  // Both name fields are filled in each record, so a key taken from the wrong one would come out
  // as ZOO or AAA.
  data::ContactRecord person = data::BlankRecord('3');
  data::SetField(person.lastName, "baker");
  data::SetField(person.organization, "Zoo");
  data::ContactRecord org = data::BlankRecord('2');
  data::SetField(org.lastName, "aaa");
  data::SetField(org.organization, "acme plumbing");
  std::string key;
  ASSERT_TRUE(data::SortKeyText(person, key));
  EXPECT_EQ(key, "BAKER" + std::string(15, ' '));
  ASSERT_TRUE(data::SortKeyText(org, key));
  EXPECT_EQ(key, "ACME PLUMBING" + std::string(27, ' '));
  data::ContactRecord none{};
  std::memset(&none, 0, sizeof none);
  EXPECT_FALSE(data::SortKeyText(none, key));
  EXPECT_EQ(key, "ACME PLUMBING" + std::string(27, ' ')) << "no key leaves the old one";
}

TEST(ContactRecord, KeyComparison) {
  const struct {
    const char *a, *b;
    int result;
  } cases[] = {
      {"ACME", "ACME", 0},
      {"ACME", "ACMEX", -1},
      {"B", "A", 1},
      {" ZOO", "ALPHA", -1},
      {"\x9a", "Z", 1},
      {"ACME                ",
       "ACME      "
       "                  "
       "            ",
       -1},
  };
  // Keys compare byte by byte as unsigned values: 0x9a is 154 and stands after Z at 90, while as a
  // signed char it would stand before it. Leading blanks count, and so do trailing ones, since of
  // two ACME keys the longer is the greater.
  for (const auto& c : cases) EXPECT_EQ(data::CompareKeys(c.a, c.b), c.result) << c.a << " vs " << c.b;
  EXPECT_EQ(data::Trim("  ZOO  "), "ZOO");
  EXPECT_EQ(data::Trim("    "), "");
}

}  // namespace
