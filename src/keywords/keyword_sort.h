#pragma once
#include <vector>

#include "keywords/keyword_record.h"
#include "shell/app.h"

namespace keywords {

// Puts KEYWORDS.DAT in ascending order of the upper-cased keyword, all 14 bytes compared as
// unsigned codes; records with equal keys keep their order.
void SortKeywordFile(shell::App& app);
// The same order for keyword records held in memory.
void SortKeywordRecords(std::vector<KeywordRecord>& records);

}  // namespace keywords
