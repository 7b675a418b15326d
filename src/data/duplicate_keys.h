#pragma once
// What the merge compares: an incoming record or keyword duplicates a current one when these
// keys are equal.
#include <string>

#include "data/contact_record.h"
#include "data/keyword_record.h"

namespace data {

// lastName, firstName and organization, each trimmed and upper-cased; category and every
// other field play no part.
std::string DuplicateKey(const ContactRecord& record);
// The keyword, trimmed and upper-cased.
std::string DuplicateKey(const KeywordRecord& record);

}  // namespace data
