#pragma once
// The line editor behind every typed answer: echo in the current colours, Backspace, Enter.
// Left, Right, Home and End move in the line, Delete removes the character under the cursor,
// Esc empties the line; typing inserts. Keys that do nothing here are refused with a beep.
// (Characters that the PC character set cannot hold never arrive: the terminal refuses them.)
#include <cstddef>
#include <string>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace screen {

// As DOS line input took, and as long as a path may be.
inline constexpr std::size_t kMaxPathLength = 255;

// Reads a line at the cursor. It accepts text up to the end of the screen row; Enter ends it
// and moves the cursor to column 1 of the next row.
std::string ReadLine(platform::Screen& s, platform::Terminal& terminal);

// Reads a line at the cursor over an input bar that the caller has drawn with code 0 cells:
// erased characters give the bar back. Enter leaves the cursor behind the text. It also
// accepts text up to the end of the screen row; the caller keeps what its field can hold.
std::string ReadLineOverBar(platform::Screen& s, platform::Terminal& terminal);

// As ReadLine, for a path or a file name: up to kMaxPathLength characters, the part around
// the cursor shown between the cursor's column and the end of the row.
std::string ReadPathLine(platform::Screen& s, platform::Terminal& terminal);

}  // namespace screen
