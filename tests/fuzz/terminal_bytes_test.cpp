// The fuzz targets' check of what reaches a terminal: it must find each kind of control that
// a terminal obeys, and let the tab, line endings and valid UTF-8 text through.
#include "support/terminal_bytes.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

TEST(TerminalBytes, PlainLinesTabsAndUtf8AreSafe) {
  EXPECT_FALSE(FirstUnsafeLine("a\tb\nc\r\nJ\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x98\x80\n", true));
  EXPECT_FALSE(FirstUnsafeLine("", true));
}

TEST(TerminalBytes, EachControlIsFoundWithItsLine) {
  EXPECT_EQ(FirstUnsafeLine("ok\nred\x1b[31m\nafter\n", false), "red\x1b[31m");
  EXPECT_EQ(FirstUnsafeLine("bell\x07", false), "bell\x07");
  EXPECT_EQ(FirstUnsafeLine("del\x7f\n", false), "del\x7f");
  EXPECT_EQ(FirstUnsafeLine("over\rwrite\n", false), "over\rwrite");
  EXPECT_EQ(FirstUnsafeLine("end\r", false), "end\r");
  EXPECT_EQ(FirstUnsafeLine(std::string("nul\0x\n", 6), false), std::string("nul\0x", 5));
}

TEST(TerminalBytes, C1ControlsOnlyWhenAsked) {
  EXPECT_EQ(FirstUnsafeLine("csi\xc2\x9b"
                            "2J\n",
                            true),
            "csi\xc2\x9b"
            "2J");
  EXPECT_EQ(FirstUnsafeLine("raw\x9b"
                            "2J\n",
                            true),
            "raw\x9b"
            "2J");
  EXPECT_FALSE(
      FirstUnsafeLine("raw\x9b"
                      "2J\n",
                      false));
  // 0x9B as the second byte of a valid sequence is no control: U+201B.
  EXPECT_FALSE(FirstUnsafeLine("quote\xe2\x80\x9b\n", true));
  // A byte that starts no valid sequence but is no C1 byte is let through.
  EXPECT_FALSE(FirstUnsafeLine("lone\xff\n", true));
  // A lead byte cut short leaves its C1 continuation a raw byte.
  EXPECT_EQ(FirstUnsafeLine("cut\xe2\x9b\n", true), "cut\xe2\x9b");
}

}  // namespace
}  // namespace testing_support
