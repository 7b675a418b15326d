// The harness itself: what later journeys read back must be what the terminal shows.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace e2e {
namespace {

TEST(TmuxSession, ReadsBackTextAndColours) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir work;
  // Red on bright white, a 256-colour light blue on the default, then plain text with a
  // multi-byte character before the cell that is read.
  TmuxSession session(
      "printf '\\033[31;107mA\\033[0m \\033[38;5;12;44mB\\033[0m\\n\\342\\225\\224\\033[32mC\\n';"
      " exec sleep 60",
      work.Path());
  ASSERT_TRUE(session.WaitFor("C")) << session.Text();
  struct Case {
    int row, col;
    CellColor expected;
  };
  const Case cases[] = {
      {1, 1, {1, 15}},  {1, 2, {-1, -1}}, {1, 3, {12, 4}},
      {2, 1, {-1, -1}}, {2, 2, {2, -1}},  {5, 5, {-1, -1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(session.ColorAt(c.row, c.col), c.expected) << "row " << c.row << " col " << c.col;
  EXPECT_EQ(session.Lines()[1],
            "\xE2\x95\x94"
            "C");
  EXPECT_FALSE(session.Ended());
}

TEST(TmuxSession, TellsWhenTheCommandHasEnded) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir work;
  TmuxSession session("read line; exit 3", work.Path());
  session.WaitSettled();
  EXPECT_FALSE(session.Ended());
  session.Type("anything");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitUntil([&] { return session.Ended(); }));
  EXPECT_EQ(session.ExitStatus(), 3);
}

}  // namespace
}  // namespace e2e
