/*
 * Prints to a text screen of 25 rows by 80 columns and reads the cells back to pin down wrapping,
 * scrolling, print zones and colours. Rows and columns count from 1, and a cell that holds no text
 * has code 0, not a blank. Each screen test builds its own Screen, so no cursor or colour carries
 * over.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

using platform::Screen;

TEST(Screen, TextThatDoesNotFitTheRestOfARowStartsOnTheNextRow) {
  Screen s;
  // Six columns are left for ten characters, so the whole text moves down and columns 75 to 80
  // stay unwritten.
  s.Locate(3, 75);
  s.Print("0123456789");
  EXPECT_EQ(s.Text(4, 1, 10), "0123456789");
  EXPECT_EQ(s.At(3, 75).ch, 0);
  EXPECT_EQ(s.Row(), 4);
  EXPECT_EQ(s.Col(), 11);
}

TEST(Screen, TextLongerThanARowWrapsFromWhereItStands) {
  Screen s;
  s.Locate(1, 5);
  // Columns 5 to 80 take 76 characters, which leaves 14 for row 2.
  s.Print(std::string(90, 'x'));
  EXPECT_EQ(s.At(1, 5).ch, 'x');
  EXPECT_EQ(s.At(1, 80).ch, 'x');
  EXPECT_EQ(s.Text(2, 1, 14), std::string(14, 'x'));
  EXPECT_EQ(s.At(2, 15).ch, 0);
}

TEST(Screen, AFullBottomRowDoesNotScrollUntilTheNextCharacter) {
  Screen s;
  s.Locate(1, 1);
  s.Print("top");
  s.Locate(25, 1);
  s.Print(std::string(80, '#'));
  EXPECT_EQ(s.Text(1, 1, 3), "top");
  // Column 81 marks a full row whose wrap is still pending; the next character triggers the
  // scroll.
  EXPECT_EQ(s.Col(), 81);
  s.Print("!");
  EXPECT_EQ(s.At(24, 1).ch, '#');
  EXPECT_EQ(s.At(25, 1).ch, '!');
}

TEST(Screen, LineEndAtTheBottomScrollsInTheCurrentColours) {
  Screen s;
  s.Locate(1, 1);
  s.Print("first");
  s.Locate(2, 1);
  s.Print("second");
  s.Color(15, 1);
  s.Locate(25, 1);
  s.PrintLine("last");
  EXPECT_EQ(s.Text(1, 1, 6), "second");
  EXPECT_EQ(s.Text(24, 1, 4), "last");
  EXPECT_EQ(s.At(25, 1), (platform::Cell{0, 15, 1}));
  EXPECT_EQ(s.Row(), 25);
  EXPECT_EQ(s.Col(), 1);
}

TEST(Screen, PrintLineAfterAFullRowEndsThatRowOnly) {
  Screen s;
  s.Locate(5, 1);
  s.PrintLine(std::string(80, '-'));
  EXPECT_EQ(s.Row(), 6);
  EXPECT_EQ(s.Col(), 1);
}

TEST(Screen, PrintZonesStartAtColumns14kPlus1) {
  Screen s;
  s.Locate(1, 5);
  s.Print("ABCDEFGHIJKLMN");
  // The text ends with the cursor at 19, inside the zone from 15 to 28, so the next is 29.
  s.NextZone();
  EXPECT_EQ(s.Col(), 29);
  s.Print("ABCDEFGHIJKLMN");
  s.NextZone();
  EXPECT_EQ(s.Col(), 57);
  s.Locate(1, 15);
  s.NextZone();
  EXPECT_EQ(s.Col(), 29) << "a zone lies at least one column further";
}

TEST(Screen, ClsFillsInTheCurrentColours) {
  Screen s;
  s.Color(14, 5);
  s.Locate(10, 10);
  s.Print("x");
  s.Cls();
  for (int row : {1, 10, 25}) EXPECT_EQ(s.At(row, 10), (platform::Cell{0, 14, 5}));
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Col(), 1);
}

TEST(FormatNumber, SignPlaceInFrontAndABlankBehind) {
  const struct {
    long long value;
    const char* text;
  } cases[] = {{12, " 12 "}, {0, " 0 "}, {-5, "-5 "}, {32767, " 32767 "}};
  for (const auto& c : cases) EXPECT_EQ(platform::FormatNumber(c.value), c.text) << c.value;
}

}  // namespace
