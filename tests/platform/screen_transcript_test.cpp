/*
 * Checks the text made from a screen: UTF-8 lines without trailing blanks, ending at the last
 * written row.
 */
#include <gtest/gtest.h>

#include "platform/curses_terminal.h"
#include "platform/screen.h"

namespace platform {
namespace {

TEST(ScreenTranscript, ClearedScreenLeavesNothing) {
  Screen screen;
  screen.Color(15, 1);
  screen.Cls();
  EXPECT_EQ(ScreenTranscript(screen), "");
}

TEST(ScreenTranscript, RowsDownToTheLastWrittenOne) {
  Screen screen;
  screen.PrintLine("DOS error: Path not found   ");
  screen.Locate(3, 5);
  // Code 0 between written cells comes out as a blank, which keeps the columns aligned.
  screen.Print(std::string("\xC9\xCD") + '\0' + "x");
  EXPECT_EQ(ScreenTranscript(screen),
            "DOS error: Path not found\n\n    \xE2\x95\x94\xE2\x95\x90 x\n");
}

}  // namespace
}  // namespace platform
