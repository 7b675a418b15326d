#pragma once
#include "platform/screen.h"

namespace screen {

// A filled rectangle, framed by style (0 none, 1 single, 2 double, other: code 0), with an
// optional shadow in 7 on 0 below and to the right. Leaves the colours fg on bg.
void DrawBox(platform::Screen& s, int top, int left, int bottom, int right, int fill, int style,
             int fg, int bg, int shadow);

}  // namespace screen
