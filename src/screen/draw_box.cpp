/*
 * Draws a box row by row, each row printed as one string from the left border to the right.
 * EdgesOf picks the six border codes, Edge joins them into a row, and DrawBox places the rows and
 * then the shadow in the cells outside them.
 */
#include "screen/draw_box.h"

#include <cstdint>
#include <string>

namespace screen {

namespace {

struct Edges {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

Edges EdgesOf(Frame frame, std::uint8_t fill) {
  switch (frame) {
    case Frame::kNone:
      return {fill, fill, fill, fill, fill, fill};
    case Frame::kSingle:
      return {218, 191, 192, 217, 196, 179};
    case Frame::kDouble:
      return {201, 187, 200, 188, 205, 186};
    case Frame::kBlank:
      break;
  }
  // Code 0 for the edges only: DrawBox still puts fill in the inner cells.
  return {0, 0, 0, 0, 0, 0};
}

std::string Edge(std::uint8_t first, std::uint8_t middle, std::uint8_t last, int inner) {
  std::string text(1, static_cast<char>(first));
  // The test keeps a negative inner from becoming a huge count; both borders are written even
  // then.
  if (inner > 0) text.append(static_cast<std::size_t>(inner), static_cast<char>(middle));
  text.push_back(static_cast<char>(last));
  return text;
}

}  // namespace

void DrawBox(platform::Screen& s, Rect box, Frame frame, Colors colors, Shadow shadow,
             std::uint8_t fill) {
  const auto [top, left, bottom, right] = box;
  const Edges edges = EdgesOf(frame, fill);
  // Columns strictly between the borders: left 10 and right 20 give 9, so a row is 11 cells.
  const int inner = right - left - 1;

  s.Color(colors.fg, colors.bg);
  s.Locate(top, left);
  s.Print(Edge(edges.topLeft, edges.horizontal, edges.topRight, inner));
  for (int row = top + 1; row < bottom; ++row) {
    s.Locate(row, left);
    s.Print(Edge(edges.vertical, fill, edges.vertical, inner));
  }
  s.Locate(bottom, left);
  s.Print(Edge(edges.bottomLeft, edges.horizontal, edges.bottomRight, inner));

  // A box that touches row 25 or column 80 has no room for a shadow.
  if (shadow == Shadow::kDrop && bottom <= 24 && right <= 79) {
    s.Color(7, 0);
    s.Locate(bottom + 1, left + 1);
    // These cells end at column right; the loop below fills column right + 1 down to row bottom +
    // 1, which closes the corner.
    s.Print(std::string(static_cast<std::size_t>(right - left), static_cast<char>(176)));
    for (int row = top + 1; row <= bottom + 1; ++row) {
      s.Locate(row, right + 1);
      s.Print(std::string(1, static_cast<char>(176)));
    }
  }
  s.Color(colors.fg, colors.bg);
}

}  // namespace screen
