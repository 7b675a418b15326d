#pragma once
// What the merge compares: an incoming record or keyword duplicates a current one when these
// keys are equal.
#include <string>
#include <unordered_set>
#include <vector>

#include "data/contact_record.h"
#include "data/keyword_record.h"

namespace data {

// lastName, firstName and organization, each trimmed and upper-cased; category and every
// other field play no part.
std::string DuplicateKey(const ContactRecord& record);
// The keyword, trimmed and upper-cased.
std::string DuplicateKey(const KeywordRecord& record);

// The keys of the records a file holds now, looked up for each incoming record instead of
// reading every current record again for each one; the answer is the same.
template <class Record>
class DuplicateKeys {
 public:
  explicit DuplicateKeys(const std::vector<Record>& current) {
    keys_.reserve(current.size());
    for (const Record& record : current) keys_.insert(DuplicateKey(record));
  }
  // Whether record duplicates one of the current records.
  bool Duplicates(const Record& record) const { return keys_.contains(DuplicateKey(record)); }

 private:
  std::unordered_set<std::string> keys_;
};

}  // namespace data
