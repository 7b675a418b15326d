#pragma once
// Paging over a list that shows rows entries at a time: the record numbers of its first and
// last row. Paging past either end sounds the bell and stops at the first or the last page.
#include "platform/terminal.h"

namespace screen {

void PageForward(platform::Terminal& terminal, long long& first, long long& last, long long count,
                 int rows, int step);
void PageBack(platform::Terminal& terminal, long long& first, long long& last, int rows, int step);
// The page that ends with the last entry (the first page for a shorter list); no bell.
void LastPage(long long& first, long long& last, long long count, int rows);

}  // namespace screen
