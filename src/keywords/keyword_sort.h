#pragma once
#include "shell/app.h"

namespace keywords {

// Puts KEYWORDS.DAT in ascending order of the upper-cased keyword, all 14 bytes compared as
// unsigned codes; records with equal keys keep their order.
void SortKeywordFile(shell::App& app);

}  // namespace keywords
