#pragma once
#include "shell/app.h"

namespace keywords {

// F10 in the picking keyword list: the user picks a keyword, which leaves KEYWORDS.DAT, and
// after two confirmations every contact slot that holds it.
void RemoveKeyword(shell::App& app);

}  // namespace keywords
