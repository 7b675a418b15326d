#pragma once
#include "app/app.h"

namespace keywords {

// The keyword count on row 24 and keywords first to last from (row, column), one a row, then
// the " (MORE...)       " mark while keywords follow the page.
void PrintKeywordPage(app::App& app, int row, int column, long long first, long long last);

}  // namespace keywords
