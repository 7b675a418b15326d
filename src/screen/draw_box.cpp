#include "screen/draw_box.h"

#include <cstdint>
#include <string>

namespace screen {

namespace {

struct Frame {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

Frame FrameOf(int style, std::uint8_t fill) {
  switch (style) {
    case 0:
      return {fill, fill, fill, fill, fill, fill};
    case 1:
      return {218, 191, 192, 217, 196, 179};
    case 2:
      return {201, 187, 200, 188, 205, 186};
    default:
      return {0, 0, 0, 0, 0, 0};
  }
}

std::string Edge(std::uint8_t first, std::uint8_t middle, std::uint8_t last, int inner) {
  std::string text(1, static_cast<char>(first));
  if (inner > 0) text.append(static_cast<std::size_t>(inner), static_cast<char>(middle));
  text.push_back(static_cast<char>(last));
  return text;
}

}  // namespace

void DrawBox(platform::Screen& s, int top, int left, int bottom, int right, int fill, int style,
             int fg, int bg, int shadow) {
  const auto fillChar = static_cast<std::uint8_t>(fill);
  const Frame frame = FrameOf(style, fillChar);
  const int inner = right - left - 1;

  s.Color(fg, bg);
  s.Locate(top, left);
  s.Print(Edge(frame.topLeft, frame.horizontal, frame.topRight, inner));
  for (int row = top + 1; row < bottom; ++row) {
    s.Locate(row, left);
    s.Print(Edge(frame.vertical, fillChar, frame.vertical, inner));
  }
  s.Locate(bottom, left);
  s.Print(Edge(frame.bottomLeft, frame.horizontal, frame.bottomRight, inner));

  // A box that touches row 25 or column 80 has no room for a shadow.
  if (shadow == 1 && bottom <= 24 && right <= 79) {
    s.Color(7, 0);
    s.Locate(bottom + 1, left + 1);
    s.Print(std::string(static_cast<std::size_t>(right - left), static_cast<char>(176)));
    for (int row = top + 1; row <= bottom + 1; ++row) {
      s.Locate(row, right + 1);
      s.Print(std::string(1, static_cast<char>(176)));
    }
  }
  s.Color(fg, bg);
}

}  // namespace screen
