// Which records a report selects, and the title of a keyword report.
#include <gtest/gtest.h>

#include <cstring>

#include "data/record_file.h"
#include "reports/is_public.h"
#include "reports/phone_list.h"
#include "reports/print_options.h"
#include "reports/report_output.h"
#include "reports/run_report.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using data::SetField;
using reports::PrintOptions;
using reports::RecordType;

// A record with no blanks in it: every field, the category included, holds zero bytes, unlike an
// empty record whose fields are filled with blanks.
data::ContactRecord ZeroBytes() {
  data::ContactRecord r;
  std::memset(&r, 0, sizeof r);
  return r;
}

// Categories 1 and 3 become persons and everything else an organization, even the invalid 5. Both
// kinds carry a phone number, so the choice to skip records without one does not drop them.
data::ContactRecord WithCategory(char category) {
  return category == '1' || category == '3'
             ? testing_support::Person(category, "Doe", "Al", "555-0001")
             : testing_support::Organization(category, "Depot", "555-0002");
}

TEST(IsPublicRecordTest, OnlyCategoriesOneAndTwoArePublic) {
  const struct {
    char category;
    bool isPublic;
  } cases[] = {{'1', true},  {'2', true},  {'3', false}, {'4', false},
               {'5', false}, {' ', false}, {'\0', false}};
  for (const auto& c : cases) {
    // Only the category differs between the cases, so the answer cannot come from another field.
    data::ContactRecord r = ZeroBytes();
    r.category[0] = c.category;
    EXPECT_EQ(reports::IsPublicRecord(r), c.isPublic) << "category " << int(c.category);
  }
}

// With the defaults, records without a phone are kept and the keyword is the mark for no keyword,
// so a case that names just type and visibility tests those two alone.
PrintOptions Options(RecordType type, char visibility, char skipNoPhone = 'N',
                     std::string keyword = std::string(reports::kNoKeywordMark)) {
  PrintOptions options;
  options.recordType = type;
  options.visibility = visibility;
  options.skipNoPhone = skipNoPhone;
  options.keyword = std::move(keyword);
  return options;
}

TEST(ReportSelectionTest, VisibilityPhoneKindAndKeyword) {
  // A category 1 person without a phone number. The fax number set below does not count as one
  // when records without a phone are skipped.
  data::ContactRecord faxOnly = testing_support::Person('1', "Fax", "Only");
  data::SetField(faxOnly.fax, "555-7777");
  const std::string friends = "FRIENDS       ";  // as the keyword list returns it
  // Puts the text into keyword slot 1 or 2, and into slot 3 for any other number.
  auto tagged = [](std::string_view slot, int which) {
    data::ContactRecord r = WithCategory('1');
    data::SetField(which == 1 ? r.keyword1 : which == 2 ? r.keyword2 : r.keyword3, slot);
    return r;
  };
  // A keyword matches in each of the three slots, whatever its case and with a blank before it,
  // but only as a whole: FRIEND is not FRIENDS. Categories outside 1 to 4 are left out even when
  // both types are asked for, so an all-zero record does not pass as personal merely because it is
  // not public.
  const struct {
    const char* name;
    data::ContactRecord record;
    PrintOptions options;
    bool selected;
  } cases[] = {
      {"R leaves out public", WithCategory('1'), Options(RecordType::kBoth, 'R'), false},
      {"R takes personal", WithCategory('4'), Options(RecordType::kBoth, 'R'), true},
      {"P takes public", WithCategory('2'), Options(RecordType::kBoth, 'P'), true},
      {"P leaves out personal", WithCategory('3'), Options(RecordType::kBoth, 'P'), false},
      {"B takes all", WithCategory('3'), Options(RecordType::kBoth, 'B'), true},
      {"skip no phone, fax only", faxOnly, Options(RecordType::kBoth, 'B', 'Y'), false},
      {"no skip, fax only", faxOnly, Options(RecordType::kBoth, 'B', 'N'), true},
      {"skip no phone, phone", WithCategory('1'), Options(RecordType::kBoth, 'B', 'Y'), true},
      {"individuals take 3", WithCategory('3'), Options(RecordType::kIndividuals, 'B'), true},
      {"individuals leave out 2", WithCategory('2'), Options(RecordType::kIndividuals, 'B'), false},
      {"organizations take 4", WithCategory('4'), Options(RecordType::kOrganizations, 'B'), true},
      {"organizations leave out 1", WithCategory('1'), Options(RecordType::kOrganizations, 'B'),
       false},
      {"category 5", WithCategory('5'), Options(RecordType::kBoth, 'B'), false},
      {"zero bytes, personal", ZeroBytes(), Options(RecordType::kBoth, 'R'), false},
      {"keyword in small letters", tagged("friends", 1),
       Options(RecordType::kBoth, 'B', 'N', friends), true},
      {"keyword after a blank", tagged(" FRIENDS", 2),
       Options(RecordType::kBoth, 'B', 'N', friends), true},
      {"keyword in slot 3", tagged("Friends", 3), Options(RecordType::kBoth, 'B', 'N', friends),
       true},
      {"a shorter keyword", tagged("FRIEND", 1), Options(RecordType::kBoth, 'B', 'N', friends),
       false},
      {"no keyword selection", tagged("", 1), Options(RecordType::kBoth, 'B'), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reports::IsSelected(c.record, c.options), c.selected) << c.name;
  }
}

// Sets the data directory in the constructor, so that it is in place before a test body opens the
// contact file.
class KeywordReportTest : public testing_support::AppFixture {
 protected:
  KeywordReportTest() { UseDataDirectory("DATA"); }
};

TEST_F(KeywordReportTest, PrintsEachMatchOnceUnderTheFullKeyword) {
  // Matches in two slots, keyword1 and keyword3, yet may be printed only once.
  data::ContactRecord twice = testing_support::Person('1', "Twice", "Al", "555-0001");
  data::SetField(twice.keyword1, "friends");
  data::SetField(twice.keyword3, " FRIENDS");
  data::ContactRecord other = testing_support::Person('1', "Other", "Bo", "555-0002");
  data::SetField(other.keyword1, "WORK");
  data::ContactRecord zero = ZeroBytes();
  // All-zero records stand before and after the two people. They must neither print a line nor end
  // the report early.
  WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes({zero, twice, other}) +
                                         std::string(reinterpret_cast<char*>(&zero), sizeof zero));
  PrintOptions options = Options(RecordType::kIndividuals, 'P', 'N', "FRIENDS       ");
  options.visibilitySuffix = " (Public)";
  options.destination = "out.txt";
  // RunReport gets the channel number 1, so the contact file must be open on it, and the
  // destination set, before the call.
  data::ContactFile::Open(*app, 1);
  reports::SetReportDestination(*app, options.destination);
  EXPECT_TRUE(reports::RunReport(*app, options, 1, data::ContactFile::Count(*app, 1)));
  // CloseAll does not send collected text, so with no FlushReport here RunReport must have sent
  // all of it by its end.
  fs->CloseAll();
  // The keyword keeps its padding to 14 characters and the suffix brings its own blank, which
  // makes eight blanks before "(Public)". The report ends with a form feed on a line of its own.
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"),
            " Individuals with keyword: FRIENDS        (Public)\r\n printed: 12-23-2026\r\n\r\n" +
                reports::PhoneLine(twice) + "\r\n\x0c\r\n");
}

TEST(ReportTitleTest, ByRecordTypeKeywordAndVisibility) {
  const std::string ski = "SKI           ";
  // With a keyword the title for individuals loses its "All", while the other two types keep it.
  // The suffix comes last, after the padded keyword: 11 blanks behind SKI and one from the suffix
  // make 12.
  const struct {
    RecordType type;
    std::string keyword;
    const char* suffix;
    const char* title;
  } cases[] = {
      {RecordType::kBoth, std::string(reports::kNoKeywordMark), "",
       " All Individuals and Organizations"},
      {RecordType::kIndividuals, std::string(reports::kNoKeywordMark), " (Personal)",
       " All Individuals (Personal)"},
      {RecordType::kOrganizations, std::string(reports::kNoKeywordMark), " (Public)",
       " All Organizations (Public)"},
      {RecordType::kBoth, ski, "",
       " All Individuals and Organizations with keyword: SKI           "},
      {RecordType::kIndividuals, ski, " (Public)",
       " Individuals with keyword: SKI            (Public)"},
      {RecordType::kOrganizations, ski, "", " All Organizations with keyword: SKI           "},
  };
  for (const auto& c : cases) {
    // The visibility letter is not set here: the title takes its wording from visibilitySuffix, so
    // a caller has to keep the two in step.
    PrintOptions options;
    options.recordType = c.type;
    options.keyword = c.keyword;
    options.visibilitySuffix = c.suffix;
    EXPECT_EQ(reports::ReportTitle(options), c.title) << c.title;
  }
}

}  // namespace
