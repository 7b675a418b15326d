#pragma once
// The line editor behind every typed answer: echo in the current colours, Backspace, Enter.
#include <string>

#include "shell/app.h"

namespace screen {

// Reads a line at the cursor. It accepts text up to the end of the screen row; Enter ends it
// and moves the cursor to column 1 of the next row.
std::string ReadLine(shell::App& app);

}  // namespace screen
