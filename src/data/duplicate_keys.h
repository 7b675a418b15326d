#pragma once
// What the merge compares: an incoming record or keyword duplicates a current one when these
// keys are equal.
#include <cstddef>
#include <string>
#include <string_view>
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
// The same keys, put in key (emptied first), so that one buffer serves many records.
void MakeDuplicateKey(const ContactRecord& record, std::string& key);
void MakeDuplicateKey(const KeywordRecord& record, std::string& key);

// The keys of the records a file holds now, looked up for each incoming record instead of
// reading every current record again for each one; the answer is the same. The keys lie end
// to end in one string, so that thousands of records cost no allocation each.
template <class Record>
class DuplicateKeys {
 public:
  explicit DuplicateKeys(const std::vector<Record>& current) {
    std::vector<std::size_t> ends;
    ends.reserve(current.size());
    for (const Record& record : current) {
      MakeDuplicateKey(record, scratch_);
      text_ += scratch_;
      ends.push_back(text_.size());
    }
    keys_.reserve(current.size());
    std::size_t begin = 0;
    for (std::size_t end : ends) {
      keys_.insert(std::string_view(text_).substr(begin, end - begin));
      begin = end;
    }
  }
  DuplicateKeys(const DuplicateKeys&) = delete;
  DuplicateKeys& operator=(const DuplicateKeys&) = delete;

  // Whether record duplicates one of the current records.
  bool Duplicates(const Record& record) const {
    MakeDuplicateKey(record, scratch_);
    return keys_.contains(std::string_view(scratch_));
  }

 private:
  std::string text_;
  std::unordered_set<std::string_view> keys_;  // views into text_
  mutable std::string scratch_;
};

}  // namespace data
