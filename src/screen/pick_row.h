#pragma once
// The selection cursor: a pointer moves over a range of rows in one column; the result is the
// chosen row (below 100) or the code of a command key.
#include "platform/screen.h"
#include "platform/terminal.h"
#include "screen/types.h"

namespace screen {

namespace codes {
inline constexpr int kPageDown = 100;
inline constexpr int kPageUp = 200;
inline constexpr int kEnd = 500;
inline constexpr int kHome = 800;
inline constexpr int kEsc = 900;
inline constexpr int kSpace = 1000;
// F1 to F10 are 601 to 610.
inline constexpr int F(int n) {
  return 600 + n;
}
}  // namespace codes

inline constexpr char kPointer = 16;

// The pointer starts on the top row and wraps from one end of the rows to the other; it is
// drawn in colors.
int PickRow(platform::Screen& s, platform::Terminal& terminal, Rows rows, int column,
            Colors colors);

}  // namespace screen
