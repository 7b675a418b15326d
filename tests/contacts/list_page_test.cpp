/*
 * Draws pages of the contact list onto the fixture's screen and searches a stored file by first
 * letter. Store writes records under a chosen name, and Show draws a range of them from row 3,
 * column 5, and returns the row that ShowListPage leaves behind. That row tells how many records
 * were shown.
 */
#include "contacts/list_page.h"

#include <cstring>

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using platform::Cell;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

class ListPageTest : public testing_support::AppFixture {
 protected:
  ListPageTest() { UseDataDirectory("DATA"); }
  void Store(const std::vector<data::ContactRecord>& records, const char* name = "CONTACTS.DAT") {
    WriteHostFile(std::string("DATA/") + name, RecordBytes(records));
  }
  // The colour set here is the one a test can expect to find restored after the rows have switched
  // to their category colours.
  int Show(long long first, long long last, const char* name = "contacts.dat") {
    screen.Color(15, 1);
    int row = 3;
    contacts::ShowListPage(*app, app->DataFile(name), row, 5, first, last);
    return row;
  }
};

TEST_F(ListPageTest, RowsInTheirColumnsAndCategoryColours) {
  Store({Person('1', "Smith", "John", "555-1234"), Organization('4', "City Library", "555-9999")});
  EXPECT_EQ(Show(1, 20), 5) << "two rows written";
  EXPECT_EQ(RowText(3, 5, 54), "Smith               John                555-1234      ");
  EXPECT_EQ(RowText(4, 5, 54), "City Library                            555-9999      ");
  EXPECT_EQ(screen.At(3, 5), (Cell{'S', 14, 1}));
  // Column 58 is the last of the 54 that start at 5: 20 for the last name, 20 for the first name,
  // 14 for the phone.
  EXPECT_EQ(screen.At(3, 58), (Cell{' ', 14, 1}));
  EXPECT_EQ(screen.At(4, 5), (Cell{'C', 11, 1}));
  EXPECT_EQ(screen.At(5, 5), (Cell{0, 7, 0})) << "rows below are left alone";
  EXPECT_EQ(screen.Foreground(), 15);
}

TEST_F(ListPageTest, ADamagedRecordEndsThePage) {
  auto records = testing_support::GenerateContacts(5);
  std::memset(&records[2], 0, sizeof records[2]);
  records[2].category[0] = '9';
  Store(records);
  // Records 1 and 2 fill rows 3 and 4 and the third ends the page, so the row is 5. Starting at 4,
  // records 4 and 5 give the same 5.
  EXPECT_EQ(Show(1, 20), 5);
  EXPECT_EQ(Show(4, 23), 5) << "a page that starts after it shows the rest";
}

TEST_F(ListPageTest, StatusLineOnlyForTheContactFile) {
  Store(testing_support::GenerateContacts(12));
  Show(1, 20);
  const std::string status = " 12  RECORDS \x04 <F9> DIRECTORY ->  C:\\DATA\\";
  EXPECT_EQ(screen.Text(24, 4, static_cast<int>(status.size())), status);
  EXPECT_EQ(screen.At(24, 1), (Cell{0, 15, 1}));
  EXPECT_EQ(screen.At(24, 4), (Cell{' ', 15, 1}));

  // The status line of the first page must be gone, or the checks below would find it.
  screen.Color(7, 0);
  screen.Cls();
  Store(testing_support::GenerateContacts(3), "TEMPCONT.$$$");
  Show(1, 20, "tempcont.$$$");
  EXPECT_EQ(screen.At(24, 4).ch, 0);
  Show(1, 20, "CONTACTS.DAT");
  EXPECT_EQ(screen.At(24, 5).ch, 0) << "the name is compared as written, in small letters";
}

TEST_F(ListPageTest, FindFirstLetter) {
  // The last name is split into two literals because b and e are hex digits and would otherwise be
  // read as part of the \x81 escape. The record with a leading blank is found under " " and not
  // under "z".
  Store({Organization('2', "Acme Plumbing"), Person('3', "baker", "Ann"),
         Person('1', "Baker", "Bob"), Person('1', " Zoo", "Zed"),
         Organization('4',
                      "\x81"
                      "ber Haus")});
  const struct {
    const char* letter;
    const char* upper;
    long long found;
  } cases[] = {{"b", "B", 2}, {"B", "B", 2}, {"a", "A", 1},      {" ", " ", 4},
               {"z", "Z", 0}, {"q", "Q", 0}, {"\x81", "\x9a", 5}};
  for (const auto& c : cases) {
    // The call changes its argument to upper case, so it gets a copy, which is then compared with
    // upper. A result of 0 means that no record matched.
    std::string letter = c.letter;
    EXPECT_EQ(contacts::FindFirstLetter(*app, app->DataFile("contacts.dat"), letter), c.found)
        << "letter '" << c.letter << "'";
    EXPECT_EQ(letter, c.upper);
  }
}

}  // namespace
