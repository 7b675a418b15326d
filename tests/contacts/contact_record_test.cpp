#include "contacts/contact_record.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace contacts;

TEST(ContactRecord, AssignmentCutsOrFillsWithBlanks) {
  ContactRecord r = BlankRecord('1');
  SetField(r.lastName, "Smith");
  EXPECT_EQ(FieldText(r.lastName), "Smith" + std::string(15, ' '));
  SetField(r.state, "Texas");
  EXPECT_EQ(FieldText(r.state), "Te");
  SetField(r.phone, kAbortMarker);
  EXPECT_EQ(FieldText(r.phone), kAbortMarker) << "the marker is exactly the phone's width";
  EXPECT_EQ(r.category[0], '1');
  EXPECT_EQ(FieldText(r.notes2), std::string(52, ' '));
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
    ContactRecord r = BlankRecord(c.code);
    EXPECT_EQ(CategoryText(CategoryOf(r)), c.text) << int(c.code);
    EXPECT_EQ(CategoryForeground(CategoryOf(r)), c.fg) << int(c.code);
    EXPECT_EQ(IsIndividual(CategoryOf(r)), c.individual) << int(c.code);
  }
}

TEST(ContactRecord, SortKeyByKindUpperCasedFullWidth) {
  ContactRecord person = BlankRecord('3');
  SetField(person.lastName, "baker");
  SetField(person.organization, "Zoo");
  ContactRecord org = BlankRecord('2');
  SetField(org.lastName, "aaa");
  SetField(org.organization, "acme plumbing");
  std::string key;
  ASSERT_TRUE(SortKeyText(person, key));
  EXPECT_EQ(key, "BAKER" + std::string(15, ' '));
  ASSERT_TRUE(SortKeyText(org, key));
  EXPECT_EQ(key, "ACME PLUMBING" + std::string(27, ' '));
  ContactRecord none{};
  std::memset(&none, 0, sizeof none);
  EXPECT_FALSE(SortKeyText(none, key));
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
  for (const auto& c : cases) EXPECT_EQ(CompareKeys(c.a, c.b), c.result) << c.a << " vs " << c.b;
  EXPECT_EQ(Trim("  ZOO  "), "ZOO");
  EXPECT_EQ(Trim("    "), "");
}

}  // namespace
