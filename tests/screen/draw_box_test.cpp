/*
 * Draws boxes on the toolkit fixture's screen and reads single cells back as character code,
 * foreground and background. A cell that was not drawn on reads code 0 in colours 7 on 0, so the
 * tests can also show where nothing was written. Rectangles are top, left, bottom, right, counted
 * from 1 with the edges included, on a screen of 25 rows by 80 columns.
 */
#include "screen/draw_box.h"

#include <gtest/gtest.h>

#include "support/toolkit_fixture.h"

namespace {

using platform::Cell;

class DrawBoxTest : public testing_support::ToolkitFixture {};

TEST_F(DrawBoxTest, ListWindowDoubleFrameBlankInside) {
  screen::DrawBox(screen, screen::Rect{2, 1, 23, 60}, screen::Frame::kDouble, screen::Colors{15, 1},
                  screen::Shadow::kNone);
  EXPECT_EQ(screen.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(screen.At(2, 60), (Cell{187, 15, 1}));
  EXPECT_EQ(screen.At(23, 1), (Cell{200, 15, 1}));
  EXPECT_EQ(screen.At(23, 60), (Cell{188, 15, 1}));
  EXPECT_EQ(screen.At(2, 30).ch, 205);
  EXPECT_EQ(screen.At(12, 1).ch, 186);
  EXPECT_EQ(screen.At(12, 60).ch, 186);
  // The inside is rows 3 to 22 and columns 2 to 59, one cell in from each edge. ASSERT stops at
  // the first wrong cell instead of reporting up to 1160 of them.
  for (int row = 3; row <= 22; ++row)
    for (int col = 2; col <= 59; ++col)
      ASSERT_EQ(screen.At(row, col), (Cell{0, 15, 1})) << row << "," << col;
  EXPECT_EQ(screen.At(12, 61), (Cell{0, 7, 0})) << "nothing beside the box";
  EXPECT_EQ(screen.Foreground(), 15);
  EXPECT_EQ(screen.Background(), 1);
}

TEST_F(DrawBoxTest, ShadowBelowAndRight) {
  screen::DrawBox(screen, screen::Rect{12, 30, 14, 50}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  // The shadow lies one row down and one column right of the box: row 15 is 14 + 1, column 51 is
  // 50 + 1. The cell at 15,51 belongs to both strips.
  for (int col = 31; col <= 51; ++col) EXPECT_EQ(screen.At(15, col), (Cell{176, 7, 0})) << col;
  for (int row = 13; row <= 15; ++row) EXPECT_EQ(screen.At(row, 51), (Cell{176, 7, 0})) << row;
  EXPECT_EQ(screen.At(12, 51), (Cell{0, 7, 0}));
  EXPECT_EQ(screen.At(15, 30), (Cell{0, 7, 0}));
  EXPECT_EQ(screen.At(13, 31), (Cell{0, 14, 5}));
  EXPECT_EQ(screen.Foreground(), 14) << "colours are the box's again after the shadow";
  EXPECT_EQ(screen.Background(), 5);
}

TEST_F(DrawBoxTest, ShadowOnlyWhereThereIsRoom) {
  const struct {
    int bottom, right;
    bool shadow;
  } cases[] = {{24, 50, true}, {25, 50, false}, {14, 79, true}, {14, 80, false}};
  // The two strips come together or not at all: with bottom 25 there is still room on the right,
  // yet neither strip may appear.
  for (const auto& c : cases) {
    // Without this the box and shadow of the case before would still be there and be taken for
    // this one's.
    screen.Color(7, 0);
    screen.Cls();
    screen::DrawBox(screen, screen::Rect{12, 30, c.bottom, c.right}, screen::Frame::kSingle,
                    screen::Colors{14, 5}, screen::Shadow::kDrop);
    // The bound is tested first so that row 26 or column 81 is not read.
    const bool drawn = c.bottom < 25 && screen.At(c.bottom + 1, 31).ch == 176;
    const bool drawnRight = c.right < 80 && screen.At(13, c.right + 1).ch == 176;
    EXPECT_EQ(drawn, c.shadow) << "bottom " << c.bottom << " right " << c.right;
    EXPECT_EQ(drawnRight, c.shadow) << "bottom " << c.bottom << " right " << c.right;
  }
}

TEST_F(DrawBoxTest, AdjacentRowsAndColumnsGiveEdgesAndCornersOnly) {
  // Rows 5 and 6 and columns 10 and 11 leave nothing between the edges, so the four corners are
  // the whole box.
  screen::DrawBox(screen, screen::Rect{5, 10, 6, 11}, screen::Frame::kSingle, screen::Colors{7, 1},
                  screen::Shadow::kNone);
  EXPECT_EQ(screen.At(5, 10).ch, 218);
  EXPECT_EQ(screen.At(5, 11).ch, 191);
  EXPECT_EQ(screen.At(6, 10).ch, 192);
  EXPECT_EQ(screen.At(6, 11).ch, 217);
  EXPECT_EQ(screen.At(5, 12), (Cell{0, 7, 0}));
}

TEST_F(DrawBoxTest, FramelessAndBlankFrames) {
  screen::DrawBox(screen, screen::Rect{3, 3, 22, 4}, screen::Frame::kNone, screen::Colors{11, 1},
                  screen::Shadow::kNone);
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(screen.At(row, 3), (Cell{0, 11, 1})) << row;
    EXPECT_EQ(screen.At(row, 4), (Cell{0, 11, 1})) << row;
  }
  screen::DrawBox(screen, screen::Rect{5, 20, 7, 30}, screen::Frame::kNone, screen::Colors{1, 7},
                  screen::Shadow::kNone, 65);
  EXPECT_EQ(screen.At(5, 20).ch, 65) << "no frame: the edges are the fill";
  EXPECT_EQ(screen.At(6, 25).ch, 65);
  screen::DrawBox(screen, screen::Rect{5, 40, 7, 50}, screen::Frame::kBlank, screen::Colors{1, 7},
                  screen::Shadow::kNone, 65);
  EXPECT_EQ(screen.At(5, 40).ch, 0) << "a blank frame is code 0 whatever the fill";
  EXPECT_EQ(screen.At(6, 45).ch, 65);
}

}  // namespace
