#pragma once
#include <string>

#include "shell/app.h"

namespace screen {

// F1: the help page, and the manual and the about text in the browser.
void ShowHelp(shell::App& app);

}  // namespace screen
