#pragma once
// The keyword sort's order on keywords already in memory, for a command that writes the
// sorted list itself (the merge puts its new keyword file in place sorted).
#include <vector>

#include "keywords/keyword_record.h"

namespace keywords {

// Ascending by the upper-cased keyword, all 14 bytes compared as unsigned codes; records with
// equal keys keep their order, as the keyword sort's exchanges of neighbours leave them.
void SortKeywordRecords(std::vector<KeywordRecord>& records);

}  // namespace keywords
