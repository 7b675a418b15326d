#pragma once
// The keyword record: one 14-byte field, as it stands in KEYWORDS.DAT.
#include "data/contact_record.h"

namespace data {

struct KeywordRecord {
  Field<14> keyword;
};

inline constexpr int kKeywordRecordLength = 14;
static_assert(sizeof(KeywordRecord) == kKeywordRecordLength);

// The first character of a personal keyword.
inline constexpr char kPersonalMark = '~';

// A keyword that the keyword commands rewrote in the slots of every contact: from, to (blanks
// for a removal).
struct KeywordEdit {
  Field<14> from;
  Field<14> to;
};

}  // namespace data
