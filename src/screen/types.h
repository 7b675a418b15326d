#pragma once
// The small values that the toolkit's calls take, so that a call names what each number is.
// Rows and columns count from 1, as on the screen; colours are the 16 PC text colours.

namespace screen {

// A part of the screen, its edges included.
struct Rect {
  int top, left, bottom, right;
};

// A range of rows, both ends included.
struct Rows {
  int top, bottom;
};

// A foreground colour on a background colour.
struct Colors {
  int fg, bg;
};

}  // namespace screen
