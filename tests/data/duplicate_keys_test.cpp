#include "data/duplicate_keys.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

data::ContactRecord Person(const std::string& last, const std::string& first,
                           const std::string& organization = "") {
  data::ContactRecord r = data::BlankRecord('1');
  data::SetField(r.lastName, last);
  data::SetField(r.firstName, first);
  data::SetField(r.organization, organization);
  return r;
}

// The keys sit in an open table; enough of them that look-ups step past taken slots and wrap
// round its end, and names that differ only in case, blanks or where a part ends.
TEST(DuplicateKeys, FindsEveryCurrentNameAndNoOther) {
  std::vector<data::ContactRecord> current;
  for (int i = 0; i < 3000; ++i) current.push_back(Person("Name" + std::to_string(i), "Ann"));
  current.push_back(Person("Smith", "Jo"));
  current.push_back(Person("Smith", "Jo"));  // the same key twice
  current.push_back(Person("Ab", "C"));
  const data::DuplicateKeys<data::ContactRecord> keys(current);

  for (const data::ContactRecord& r : current) EXPECT_TRUE(keys.Duplicates(r));
  EXPECT_TRUE(keys.Duplicates(Person("  SMITH ", "jo")));
  EXPECT_TRUE(keys.Duplicates(Person("name2999", "ANN")));
  for (int i = 3000; i < 6000; ++i)
    EXPECT_FALSE(keys.Duplicates(Person("Name" + std::to_string(i), "Ann"))) << i;
  EXPECT_FALSE(keys.Duplicates(Person("A", "BC")));
  EXPECT_FALSE(keys.Duplicates(Person("Smith", "Jo", "Acme")));

  const data::DuplicateKeys<data::ContactRecord> none(std::vector<data::ContactRecord>{});
  EXPECT_FALSE(none.Duplicates(Person("Smith", "Jo")));
  EXPECT_FALSE(none.Duplicates(data::BlankRecord('1')));
}

}  // namespace
