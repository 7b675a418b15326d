/*
 * Checks the key legend by reading rows 1, 24 and 25 back from the screen. The legend text starts
 * at column 1 of row 1, and the rest of that row and all of row 24 are a bar of code 219 whose
 * foreground equals its background. Row 25 carries the banner, placed by the same centring
 * function that has a test of its own here.
 */
#include "screen/key_legend.h"

#include <gtest/gtest.h>

#include "support/toolkit_fixture.h"

namespace {

using platform::Cell;

class KeyLegendTest : public testing_support::ToolkitFixture {};

// The column is (80 - length) / 2, and a half goes to the even neighbour: 21 gives 29.5 and so 30,
// but 23 gives 28.5 and so 28. Rounding halves up would fail for 23 and 3.
TEST(CentredColumn, HalfGoesToTheEvenNeighbour) {
  const struct {
    int length, column;
  } cases[] = {{21, 30}, {23, 28}, {37, 22}, {20, 30}, {80, 0}, {1, 40}, {3, 38}};
  for (const auto& c : cases) EXPECT_EQ(screen::CentredColumn(c.length), c.column) << c.length;
}

TEST_F(KeyLegendTest, MainLegendItemsDiamondsAndBars) {
  screen::ShowKeyLegend(screen, screen::Legend::kMainList, screen::Colors{15, 4});
  const std::string expected =
      " <ESC> QUIT \x04 <F1> HELP \x04 <F2> ADD \x04 <F4> PRINT \x04 <F8> KEYWORDS \x04 <SPACE> "
      "JUMP";
  EXPECT_EQ(screen.Text(1, 1, static_cast<int>(expected.size())), expected);
  for (int col = 1; col <= static_cast<int>(expected.size()); ++col)
    ASSERT_EQ(screen.At(1, col).fg, 15) << col;
  // The text is 78 characters long, which leaves columns 79 and 80 to the bar.
  for (int col = static_cast<int>(expected.size()) + 1; col <= 80; ++col)
    EXPECT_EQ(screen.At(1, col), (Cell{219, 4, 4})) << "row 1 column " << col;
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(screen.At(24, col), (Cell{219, 4, 4})) << col;
  const std::string banner = screen::BannerLine();
  const int start = screen::CentredColumn(static_cast<int>(banner.size()));
  EXPECT_EQ(screen.Text(25, start, static_cast<int>(banner.size())), banner);
  EXPECT_EQ(screen.At(25, start), (Cell{static_cast<std::uint8_t>(banner[0]), 15, 4}));
  EXPECT_EQ(screen.At(25, start - 1), (Cell{219, 4, 4}));
  // The bar is drawn in 4 on 4, so the text colour has to be set again afterwards.
  EXPECT_EQ(screen.Foreground(), 15);
}

TEST_F(KeyLegendTest, EveryLegendHasItsItems) {
  using screen::Legend;
  const struct {
    Legend legend;
    const char* row;
  } cases[] = {
      {Legend::kRecord,
       " <ESC> BACK \x04 <PAGE DN> NEXT \x04 <PAGE UP> PREVIOUS \x04 <F3> EDIT \x04 <F10> DELETE"},
      {Legend::kSearchRecord,
       " <ESC> BACK \x04 <PAGE DN> NEXT \x04 <PAGE UP> PREVIOUS \x04 <F3> EDIT \xdb"},
      {Legend::kSearchResults, " <ESC> BACK \x04 <ENTER> FULL RECORD \x04 <SPACE> JUMP\xdb"},
      {Legend::kEntryForm, " <ESC> BACK (UNDO CHANGES) \x04 <F2> SAVE REVISED ENTRY\xdb"},
      {Legend::kKeywordList,
       " <ESC> BACK \x04 <F2> ADD NEW KEYWORD \x04 <F3> EDIT KEYWORD \x04 <F10> DELETE A KEYWORD "},
      {Legend::kNewEntryKind,
       " <ESC> TO ABORT \x04 TO CONTINUE PRESS <I> OR <O>, THEN <R> OR <P>\xdb"},
      // A value with no items (none is named so) still gets the bars.
      {static_cast<Legend>(99), "\xdb\xdb\xdb"},
  };
  // The screen is not cleared between cases, so each legend must cover the one before. A closing
  // \xdb checks that the bar starts right behind the text: column 63 holds a diamond in the first
  // row and the bar in the second. The keyword legend fills all 80 columns and has no bar to
  // check.
  for (const auto& c : cases) {
    const int fg = c.legend == Legend::kKeywordList ? 11 : 15;
    screen::ShowKeyLegend(screen, c.legend, screen::Colors{fg, 4});
    const std::string row = c.row;
    EXPECT_EQ(screen.Text(1, 1, static_cast<int>(row.size())), row)
        << "legend " << static_cast<int>(c.legend);
  }
  // Shown once more because the last case of the loop has covered row 1 with the bar.
  screen::ShowKeyLegend(screen, Legend::kKeywordList, screen::Colors{11, 4});
  EXPECT_EQ(screen.At(1, 2), (Cell{'<', 11, 4})) << "the keyword legend is light cyan on red";
}

}  // namespace
