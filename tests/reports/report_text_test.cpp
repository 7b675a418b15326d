// The field tests of the layouts, which look at a field a word at a time, the last word
// overlapping the one before: one byte of text anywhere must be seen, at each width.
#include <gtest/gtest.h>

#include <cstddef>

#include "data/contact_record.h"
#include "reports/report_text.h"

namespace {

template <std::size_t N>
void ExpectEachPlaceSeen(const char* what) {
  data::Field<N> field;
  field.fill(' ');
  EXPECT_FALSE(reports::HasContent(field)) << what << " all blanks";
  EXPECT_EQ(reports::TrimmedSize(field), 0u) << what << " all blanks";
  for (std::size_t at = 0; at < N; ++at) {
    field.fill(' ');
    field[at] = 'x';
    EXPECT_TRUE(reports::HasContent(field)) << what << " text at " << at;
    EXPECT_EQ(reports::TrimmedSize(field), at + 1) << what << " text at " << at;
    // Text up to at, blanks behind it: the length does not depend on what comes before.
    for (std::size_t before = 0; before < at; ++before) field[before] = 'y';
    EXPECT_EQ(reports::TrimmedSize(field), at + 1) << what << " text up to " << at;
  }
}

TEST(ReportTextTest, OneByteOfTextAnywhereInAFieldIsSeen) {
  // The widths of the record's fields: shorter than a word, between words, a vector and more.
  ExpectEachPlaceSeen<1>("category");
  ExpectEachPlaceSeen<2>("state");
  ExpectEachPlaceSeen<4>("extension");
  ExpectEachPlaceSeen<10>("zip");
  ExpectEachPlaceSeen<14>("phone");
  ExpectEachPlaceSeen<20>("name");
  ExpectEachPlaceSeen<40>("address");
  ExpectEachPlaceSeen<45>("email");
  ExpectEachPlaceSeen<52>("notes");
}

}  // namespace
