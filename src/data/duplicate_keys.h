#pragma once
// What the merge compares: an incoming record or keyword duplicates a current one when these
// keys are equal.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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
  explicit DuplicateKeys(std::span<const Record> current) {
    std::vector<std::size_t> ends;
    ends.reserve(current.size());
    for (const Record& record : current) {
      MakeDuplicateKey(record, scratch_);
      text_ += scratch_;
      ends.push_back(text_.size());
    }
    // An open table at most half full, of places in keys_ (from 1; 0 is a free slot): no
    // allocation per key, and a look-up finds a free slot within a few steps.
    std::size_t slots = 2;
    while (slots < 2 * ends.size()) slots *= 2;
    slots_.assign(slots, 0);
    keys_.reserve(ends.size());
    std::size_t begin = 0;
    for (std::size_t end : ends) {
      const std::string_view key = std::string_view(text_).substr(begin, end - begin);
      begin = end;
      const std::size_t slot = Find(key);
      if (slots_[slot] != 0) continue;  // the same key twice
      keys_.push_back(key);
      slots_[slot] = keys_.size();
    }
  }
  DuplicateKeys(const DuplicateKeys&) = delete;
  DuplicateKeys& operator=(const DuplicateKeys&) = delete;

  // Whether record duplicates one of the current records.
  bool Duplicates(const Record& record) const {
    MakeDuplicateKey(record, scratch_);
    return slots_[Find(scratch_)] != 0;
  }

 private:
  // The slot that holds key, else the free one where it would go.
  std::size_t Find(std::string_view key) const {
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(key);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0 && keys_[slots_[slot] - 1] != key) slot = (slot + 1) & mask;
    return slot;
  }

  std::string text_;
  std::vector<std::string_view> keys_;  // views into text_
  std::vector<std::size_t> slots_;
  mutable std::string scratch_;
};

}  // namespace data
