/*
 * Shifts both ends of the page in place, then resets them together when one has passed the list's
 * end.
 */
#include "screen/list_paging.h"

namespace screen {

void PageForward(platform::Terminal& terminal, long long& first, long long& last, long long count,
                 int rows, int step) {
  first += step;
  last += step;
  if (last > count) {
    terminal.Beep();
    LastPage(first, last, count, rows);
  }
}

void PageBack(platform::Terminal& terminal, long long& first, long long& last, int rows, int step) {
  first -= step;
  last -= step;
  if (first < 1) {
    terminal.Beep();
    first = 1;
    last = rows;
  }
}

void LastPage(long long& first, long long& last, long long count, int rows) {
  last = count;
  // 50 entries and 20 rows give 31 to 50; 5 entries give -14, raised to 1.
  first = count - (rows - 1);
  if (first < 1) first = 1;
}

}  // namespace screen
