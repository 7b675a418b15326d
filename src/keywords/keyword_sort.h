#pragma once
#include <vector>

#include "keywords/keyword_record.h"
#include "shell/app.h"

namespace keywords {

// Puts KEYWORDS.DAT in ascending order of the upper-cased keyword, all 14 bytes compared as
// unsigned codes; records with equal keys keep their order. The file is replaced whole.
void SortKeywordFile(shell::App& app);

// The same order for records in memory.
void SortKeywords(std::vector<KeywordRecord>& records);

// The records of an open keyword file, in file order (a short last record padded with zeros).
std::vector<KeywordRecord> ReadKeywords(shell::App& app, int fileNo);

// KEYWORDS.DAT, which the caller holds open as fileNo, becomes records: the bytes of the file
// as writing each record that differs in its place would leave them. Nothing is written when
// no record differs, unless always (the file in place is no longer the one held). Returns the
// number under which the new file stays held (see PutInPlace), or 0 when nothing was written.
int PutKeywords(shell::App& app, int fileNo, const std::vector<KeywordRecord>& records,
                bool always = false);

}  // namespace keywords
