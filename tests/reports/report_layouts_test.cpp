// The three layouts byte by byte, with a fixed date.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "data/record_file.h"
#include "reports/phone_list.h"
#include "reports/print_options.h"
#include "reports/record_details.h"
#include "reports/report_output.h"
#include "reports/run_report.h"
#include "support/app_fixture.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace {

using data::ContactRecord;
using data::SetField;
using reports::PrintOptions;
using reports::RecordType;

// text filled with blanks to width: one column of the layout tables.
std::string Pad(std::string_view text, std::size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

const std::string kFormFeedLine = "\x0c\r\n";

class ReportLayoutsTest : public testing_support::AppFixture {
 protected:
  ReportLayoutsTest() {
    UseDataDirectory("DATA");
    // A date of one-digit month and day shows the two-digit fields.
    app = std::make_unique<app::App>(screen, terminal, *fs, march7);
    app->dataPath = "C:\\DATA\\";
  }

  void Store(const std::vector<data::ContactRecord>& records) {
    WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  }

  // Runs a report over the stored contacts into a file (or the screen's file) and reads it.
  std::string Run(PrintOptions options, bool* found = nullptr) {
    const std::string hostName = options.destination.empty() ? "OUT.TXT" : "TEMP.$$$";
    if (options.destination.empty()) options.destination = "out.txt";
    data::ContactFile::Open(*app, 1);
    const long long count = data::ContactFile::Count(*app, 1);
    reports::SetReportDestination(*app, options.destination);
    const bool reportFound = reports::RunReport(*app, options, 1, count);
    if (found) *found = reportFound;
    fs->CloseAll();
    if (options.destination.empty() || options.destination == "out.txt")
      return ReadHostFile("WORK/" + hostName);
    return testing_support::ReadFile(PrivateFile(hostName));  // the screen's report
  }

  static PrintOptions Layout(char layout) {
    PrintOptions options;
    options.layout = layout;
    return options;
  }

  platform::FixedClock march7{platform::Date{3, 7, 1997}};
};

data::ContactRecord Anna() {
  data::ContactRecord r = testing_support::Person('1', "Smith", "Anna", "555-1234");
  data::SetField(r.extension, "12");
  data::SetField(r.fax, "555-9999");
  return r;
}

data::ContactRecord Acme() {
  data::ContactRecord r = testing_support::Organization('4', "Acme Tools", "555-2000");
  data::SetField(r.fax, "555-2001");
  return r;
}

TEST_F(ReportLayoutsTest, PhoneListLinesAreSeventyNineCharactersInAlignedColumns) {
  Store({Anna(), Acme()});
  const std::string individual = " " + Pad("Smith", 20) + Pad("Anna", 20) + Pad("555-1234", 14) +
                                 " " + Pad("12", 4) + " fax " + Pad("555-9999", 14);
  const std::string organization =
      " " + Pad("Acme Tools", 40) + Pad("555-2000", 14) + "      fax " + Pad("555-2001", 14);
  EXPECT_EQ(Run(Layout('P')),
            " All Individuals and Organizations\r\n"
            " printed: 03-07-1997\r\n"
            "\r\n" +
                individual + "\r\n" + organization + "\r\n" + kFormFeedLine);
  struct Column {
    const char* what;
    std::size_t first, last;  // columns from 1
    std::string individual, organization;
  } columns[] = {
      {"phone", 42, 55, Pad("555-1234", 14), Pad("555-2000", 14)},
      {"extension", 57, 60, Pad("12", 4), "    "},
      {"fax word", 62, 64, "fax", "fax"},
      {"fax number", 66, 79, Pad("555-9999", 14), Pad("555-2001", 14)},
  };
  ASSERT_EQ(individual.size(), 79u);
  ASSERT_EQ(organization.size(), 79u);
  for (const Column& c : columns) {
    EXPECT_EQ(individual.substr(c.first - 1, c.last - c.first + 1), c.individual) << c.what;
    EXPECT_EQ(organization.substr(c.first - 1, c.last - c.first + 1), c.organization) << c.what;
  }
}

TEST_F(ReportLayoutsTest, CompleteRecordsWriteTheDetailLinesThatHaveContent) {
  data::ContactRecord full = testing_support::Organization('2', "Borough Library", "555-3000");
  data::SetField(full.firstName, "Jo");
  data::SetField(full.lastName, "Keeper");
  data::SetField(full.address1, "1 High Street");
  data::SetField(full.address2, "Floor 2");
  data::SetField(full.city, "Springfield");
  data::SetField(full.state, "IL");
  data::SetField(full.zip, "62701");
  data::SetField(full.country, "US");
  data::SetField(full.email, "desk@library.example");
  data::SetField(full.keyword2, "BOOKS");
  data::SetField(full.notes1, "Open late");
  data::SetField(full.notes2, "Ask for Jo");
  // No contact person: the block starts with the address. Only a zip: the city line stays.
  data::ContactRecord bare = testing_support::Organization('2', "Corner Bakery", "555-4000");
  data::SetField(bare.address1, "9 Mill Lane");
  data::SetField(bare.zip, "62702");
  // An individual's name is in its phone line, never in the block.
  data::ContactRecord person = testing_support::Person('1', "Doe", "Dana", "555-5000");
  Store({full, bare, person});

  const std::string blankKeyword = Pad("", 14);
  const std::string expected =
      " All Individuals and Organizations\r\n printed: 03-07-1997\r\n\r\n" +
      reports::PhoneLine(full) + "\r\n" +                                      //
      "  Jo " + Pad("Keeper", 20) + "\r\n" +                                   //
      "  " + Pad("1 High Street", 40) + "\r\n" +                               //
      "  " + Pad("Floor 2", 40) + "\r\n" +                                     //
      "  " + Pad("Springfield", 20) + " IL " + Pad("62701", 10) + " US\r\n" +  //
      "  E-mail -> " + Pad("desk@library.example", 45) + "\r\n" +              //
      "  - KEYWORDS: " + blankKeyword + " " + Pad("BOOKS", 14) + " " + blankKeyword + "\r\n" +
      "  - " + Pad("Open late", 52) + "\r\n" +                      //
      "  - " + Pad("Ask for Jo", 52) + "\r\n" +                     //
      "\r\n" +                                                      //
      reports::PhoneLine(bare) + "\r\n" +                           //
      "  " + Pad("9 Mill Lane", 40) + "\r\n" +                      //
      "  " + Pad("", 20) + "    " + Pad("62702", 10) + "   \r\n" +  //
      "\r\n" +                                                      //
      reports::PhoneLine(person) + "\r\n" +                         //
      "\r\n" + kFormFeedLine;
  EXPECT_EQ(Run(Layout('C')), expected);
}

// Persons L01, L02, ... in Springfield, one label each.
std::vector<data::ContactRecord> Labels(int n) {
  std::vector<data::ContactRecord> records;
  for (int i = 1; i <= n; ++i) {
    char last[16];
    std::snprintf(last, sizeof last, "L%02d", i);
    data::ContactRecord r = testing_support::Person('3', last, "Al");
    data::SetField(r.address1, "1 Road");
    data::SetField(r.city, "Springfield");
    data::SetField(r.state, "IL");
    data::SetField(r.zip, "62701");
    data::SetField(r.country, "US");
    records.push_back(r);
  }
  return records;
}

// The five lines of a label for Labels(), by its number.
// Short enough to read the same on the left and on the right.
std::vector<std::string> LabelLines(int i) {
  char last[16];
  std::snprintf(last, sizeof last, "L%02d", i);
  return {"Al " + Pad(last, 20), Pad("", 38), "1 Road", "",
          "Springfield IL " + Pad("62701", 10) + " (US)"};
}

std::string LabelRow(int left, int right) {
  std::string row;
  const auto l = LabelLines(left);
  const auto r = LabelLines(right);
  for (std::size_t line = 0; line < 5; ++line) row += Pad(l[line], 41) + r[line] + "\r\n";
  return row;
}

TEST_F(ReportLayoutsTest, TwentyLabelsFillOnePageAndPaperGetsTheClosingFormFeed) {
  Store(Labels(20));
  std::string expected = "\r\n";  // no title, no date, but the empty line
  for (int row = 0; row < 10; ++row) {
    expected += LabelRow(2 * row + 1, 2 * row + 2);
    if (row < 9) expected += "\r\n";
  }
  expected += kFormFeedLine + kFormFeedLine;
  EXPECT_EQ(Run(Layout('L')), expected);
}

TEST_F(ReportLayoutsTest, AnOddLabelEndsTheReportAloneOnTheLeft) {
  Store(Labels(3));
  std::string alone;
  for (const std::string& line : LabelLines(3)) alone += line + "\r\n";
  EXPECT_EQ(Run(Layout('L')), "\r\n" + LabelRow(1, 2) + "\r\n" + alone + kFormFeedLine);
}

// The file is read a few hundred records at a time: a left label read last in one go is
// paired with the first of the next.
TEST_F(ReportLayoutsTest, LabelsPairAcrossTheReadsOfALongFile) {
  const int n = 1301;
  Store(Labels(n));
  std::string expected = "\r\n";
  for (int row = 0; row < n / 2; ++row) {
    expected += LabelRow(2 * row + 1, 2 * row + 2);
    expected += (row + 1) % 10 == 0 ? kFormFeedLine : "\r\n";
  }
  for (const std::string& line : LabelLines(n)) expected += line + "\r\n";
  const std::string got = Run(Layout('L'));
  ASSERT_EQ(got.size(), expected.size() + kFormFeedLine.size());
  EXPECT_EQ(got, expected + kFormFeedLine);
}

// The records of a long file are formatted a read at a time into pieces of the channel's
// block, each taken anew when a record's room is no longer left: the text is still each
// record's own, end to end, whichever piece or block it fell into.
TEST_F(ReportLayoutsTest, ALongFileReadsAsItsRecordsOneByOne) {
  const std::vector<data::ContactRecord> records = testing_support::GenerateContacts(3000, 7);
  Store(records);
  const std::string heading = " All Individuals and Organizations\r\n printed: 03-07-1997\r\n\r\n";
  for (const char layout : {'P', 'C'}) {
    std::string expected = heading;
    for (const data::ContactRecord& record : records) {
      char text[4096];
      reports::TextAt out(text);
      reports::PutPhoneLine(out, record);
      out.PutLineEnd();
      if (layout == 'C') reports::PrintRecordDetails(out, record);
      expected.append(text, out.End());
    }
    expected += kFormFeedLine;
    const std::string got = Run(Layout(layout));
    ASSERT_EQ(got.size(), expected.size()) << layout;
    EXPECT_TRUE(got == expected) << layout;
    std::filesystem::remove(HostFile("WORK/OUT.TXT"));  // a report is appended
  }
}

TEST_F(ReportLayoutsTest, LabelTextsAreCutToTheirWidths) {
  data::ContactRecord wide =
      testing_support::Person('1', std::string(20, 'L'), std::string(20, 'F'));
  data::SetField(wide.organization, std::string(40, 'O'));
  data::SetField(wide.address1, std::string(40, 'A'));
  data::SetField(wide.address2, "Unit 4   ");
  data::SetField(wide.city, std::string(20, 'C'));
  data::SetField(wide.state, "ST");
  data::SetField(wide.zip, std::string(10, 'Z'));
  data::SetField(wide.country, "CO");
  data::ContactRecord noPerson = testing_support::Organization('2', "Depot");
  Store({wide, wide, noPerson});
  const std::string name = std::string(20, 'F') + " " + std::string(20, 'L');  // 41
  const std::string city = std::string(20, 'C') + " ST " + std::string(10, 'Z') + " (CO";
  const std::string expected = "\r\n" + name + name.substr(0, 38) + "\r\n" +                    //
                               Pad(std::string(38, 'O'), 41) + std::string(38, 'O') + "\r\n" +  //
                               Pad(std::string(38, 'A'), 41) + std::string(38, 'A') + "\r\n" +  //
                               Pad("Unit 4", 41) + "Unit 4\r\n" +                               //
                               Pad(city, 41) + city + "\r\n" +                                  //
                               "\r\n" +                                                         //
                               // An organization without a contact person: a first line of blanks.
                               Pad("", 21) + "\r\n" + Pad("Depot", 38) + "\r\n\r\n\r\n" +
                               Pad("", 14) + " (  )\r\n" + kFormFeedLine;
  EXPECT_EQ(Run(Layout('L')), expected);
}

// A line feed inside a field starts a line of the output: the right label's column counts
// from it, and a left text cut to its width leaves the bytes behind the cut out of the count.
TEST_F(ReportLayoutsTest, TheRightLabelColumnCountsFromALineFeedInTheLeftText) {
  data::ContactRecord left = testing_support::Person('1', "Last", "First");
  data::SetField(left.address1, "12\nBack Lane");
  data::SetField(left.address2, std::string(37, 'A') + "B\nC");
  data::SetField(left.city, "Up\n");
  data::ContactRecord right = testing_support::Person('1', "R", "Q");
  data::SetField(right.address1, "x\ny");
  Store({left, right});
  const std::string expected =
      "\r\n" + Pad("First " + Pad("Last", 20), 41) + "Q " + Pad("R", 20) + "\r\n" + Pad("", 41) +
      Pad("", 38) + "\r\n" + "12\n" + Pad("Back Lane", 41) + "x\ny\r\n" +
      Pad(std::string(37, 'A') + "B", 41) + "\r\n" +  //
      "Up\n" + Pad(Pad("", 14) + " (  )", 41) + Pad("", 14) + " (  )\r\n" + "\r\n" + kFormFeedLine;
  EXPECT_EQ(Run(Layout('L')), expected);
}

TEST_F(ReportLayoutsTest, TheScreenGetsNoClosingFormFeed) {
  Store({Anna()});
  PrintOptions options = Layout('P');
  options.destination = "temp.$$$";
  EXPECT_EQ(Run(options), " All Individuals and Organizations\r\n printed: 03-07-1997\r\n\r\n" +
                              reports::PhoneLine(Anna()) + "\r\n");
}

TEST_F(ReportLayoutsTest, NothingSelectedStillWritesTheHeadingAndTheFormFeed) {
  Store({Acme()});
  PrintOptions options = Layout('P');
  options.recordType = RecordType::kIndividuals;
  options.visibility = 'R';
  options.visibilitySuffix = " (Personal)";
  bool found = true;
  EXPECT_EQ(Run(options, &found),
            " All Individuals (Personal)\r\n printed: 03-07-1997\r\n\r\n" + kFormFeedLine);
  EXPECT_FALSE(found);
}

}  // namespace
