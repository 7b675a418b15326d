#pragma once
// What the merge compares: an incoming record or keyword duplicates a current one when these
// keys are equal.
#include <string>

#include "contacts/contact_record.h"
#include "keywords/keyword_record.h"

namespace diskutil {

// lastName, firstName and organization, each trimmed and upper-cased; category and every
// other field play no part.
std::string DuplicateKey(const contacts::ContactRecord& record);
// The keyword, trimmed and upper-cased.
std::string DuplicateKey(const keywords::KeywordRecord& record);

}  // namespace diskutil
