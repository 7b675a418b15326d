#pragma once
// How every keyword operation opens, counts, reads and writes the keyword file.
#include <string>

#include "keywords/keyword_record.h"
#include "platform/source_location.h"
#include "shell/app.h"

namespace keywords {

using Where = platform::SourceLocation;

// Opens dataPath + name for random access with 14-byte records (created when missing).
void OpenKeywordFile(shell::App& app, int fileNo, std::string name = "KEYWORDS.DAT",
                     Where where = Where::current());
long long KeywordCount(shell::App& app, int fileNo, Where where = Where::current());
void ReadKeyword(shell::App& app, int fileNo, long long recordNo, KeywordRecord& record,
                 Where where = Where::current());
void WriteKeyword(shell::App& app, int fileNo, long long recordNo, const KeywordRecord& record,
                  Where where = Where::current());

}  // namespace keywords
