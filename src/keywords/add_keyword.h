#pragma once
#include "app/app.h"

namespace keywords {

// F2 in the picking keyword list: asks for a keyword, personal or public, appends it to
// KEYWORDS.DAT and sorts the file.
void AddKeyword(app::App& app);

}  // namespace keywords
