/*
 * Draws the keyword panel in display-only use over keyword files of several lengths, then checks
 * single cells, whole rows and the file on disk. A test sets the screen colours, may store n
 * generated keywords, and calls ShowPanel, which works on the fixture's app and screen. Without
 * StoreKeywords there is no keyword file, which is the state the first test needs.
 */
#include <gtest/gtest.h>

#include "keywords/keyword_list.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using platform::Cell;

class KeywordPanelTest : public testing_support::AppFixture {
 protected:
  KeywordPanelTest() { UseDataDirectory("DATA"); }
  // Display-only use must leave the caller's selection as it came in.
  void ShowPanel() {
    std::string selection = keywords::kFirstScreen;
    keywords::KeywordList(*app, selection, keywords::kDisplayOnly);
    EXPECT_EQ(selection, keywords::kFirstScreen);
  }
  void StoreKeywords(int n) {
    WriteHostFile("DATA/KEYWORDS.DAT",
                  testing_support::RecordBytes(testing_support::GenerateKeywords(n)));
  }
};

TEST_F(KeywordPanelTest, MissingFileGivesAnEmptyPanelAndIsCreated) {
  screen.Color(15, 1);
  ShowPanel();
  EXPECT_TRUE(HostFileExists("DATA/KEYWORDS.DAT"));
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), "");
  EXPECT_EQ(screen.At(2, 61), (Cell{218, 7, 1}));
  EXPECT_EQ(screen.At(23, 80), (Cell{217, 7, 1}));
  EXPECT_EQ(screen.Text(3, 65, 12), "\x04 KEYWORDS \x04");
  EXPECT_EQ(screen.Text(24, 62, 13), " 0  KEYWORDS ");
  EXPECT_EQ(screen.At(24, 1), (Cell{0, 15, 1})) << "row 24 cleared in the caller's colours";
  EXPECT_EQ(screen.At(4, 64), (Cell{0, 7, 1}));
}

TEST_F(KeywordPanelTest, FirstPageAndTheMoreMark) {
  // Rows 4 to 21 hold 18 keywords, so 18 fill the page without the mark and 19 is the first count
  // that needs it. Ten keywords end on row 4 + 10 - 1 = 13.
  const struct {
    int count;
    int lastRow;  // of the keywords shown
    bool mark;
  } cases[] = {{10, 13, false}, {18, 21, false}, {19, 21, true}, {40, 21, true}};
  for (const auto& c : cases) {
    screen.Color(7, 0);
    screen.Cls();
    StoreKeywords(c.count);
    const auto stored = testing_support::GenerateKeywords(c.count);
    ShowPanel();
    for (int row = 4; row <= 21; ++row) {
      const std::string expected =
          row <= c.lastRow ? data::FieldText(stored[static_cast<std::size_t>(row - 4)].keyword)
                           : std::string(14, ' ');
      std::string shown = RowText(row, 64, 14);
      EXPECT_EQ(shown, expected) << c.count << " keywords, row " << row;
    }
    EXPECT_EQ(RowText(22, 63, 17), c.mark ? " (MORE...)       " : std::string(17, ' ')) << c.count;
    EXPECT_EQ(screen.Text(24, 62, 14), platform::FormatNumber(c.count) + " KEYWORDS ") << c.count;
  }
}

}  // namespace
