#pragma once
#include "app/app.h"

namespace keywords {

// F10 in the picking keyword list: the user picks a keyword, which leaves KEYWORDS.DAT, and
// after two confirmations every contact slot that holds it.
void RemoveKeyword(app::App& app);

}  // namespace keywords
