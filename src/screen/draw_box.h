#pragma once
#include <cstdint>

#include "platform/screen.h"
#include "screen/types.h"

namespace screen {

// The edges of a box.
enum class Frame {
  kNone,    // edges of the fill: a plain filled rectangle
  kSingle,  // single lines
  kDouble,  // double lines
  kBlank,   // code 0 cells, whatever the fill
};

enum class Shadow {
  kNone,
  kDrop,  // in 7 on 0, one row below and one column to the right
};

// A rectangle filled with fill (code 0 shows as blank) and framed; a box that touches row 25 or
// column 80 gets no shadow. Leaves the box's colours current.
void DrawBox(platform::Screen& s, Rect box, Frame frame, Colors colors, Shadow shadow,
             std::uint8_t fill = 0);

}  // namespace screen
