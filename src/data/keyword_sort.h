#pragma once
// The keyword list's order, and KEYWORDS.DAT put in it.
#include <vector>

#include "data/data_dir.h"
#include "data/keyword_record.h"

namespace data {

// Puts KEYWORDS.DAT in ascending order of the upper-cased keyword, all 14 bytes compared as
// unsigned codes; records with equal keys keep their order. The file is replaced whole.
void SortKeywordFile(DataDir& dir);

// The same order for records in memory.
void SortKeywords(std::vector<KeywordRecord>& records);

// KEYWORDS.DAT, which the caller holds open as fileNo, becomes records: the bytes of the file
// as writing each record that differs in its place would leave them. Nothing is written when
// no record differs, unless always (the file in place is no longer the one held). Returns the
// number under which the new file stays held (see PutInPlace), or 0 when nothing was written.
int PutKeywords(DataDir& dir, int fileNo, const std::vector<KeywordRecord>& records,
                bool always = false);

}  // namespace data
