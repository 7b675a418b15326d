#pragma once
// The outcome of the re-sort's exchange sort after any number of completed passes, computed
// without making its n - 1 comparisons a pass one by one.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/contact_record.h"

namespace data {

// A record's key as the re-sort takes it: the upper-cased full-width name field, or none for
// a record whose category is not "1" to "4".
struct PassKey {
  bool valid = false;
  std::string_view text;
};

// The re-sort's key of each record, in file order; the keys' bytes lie end to end in storage,
// which must outlive them, so that thousands of records cost no allocation each.
std::vector<PassKey> PassKeysOf(std::span<const ContactRecord> records, std::string& storage);

// Whether the order (order[i] is the original place of the record for place i) moves any
// record from its place.
bool Moves(const std::vector<int>& order);

class ExchangePasses {
 public:
  explicit ExchangePasses(const std::vector<PassKey>& keys);

  // One more pass of the sort.
  void CompletePass() { ++passes_; }

  // The file after the passes so far: order[i] is the original place (from 0) of the record
  // that now stands at place i.
  std::vector<int> Order();

  // The original place of the record that the latest pass read last (the second of its last
  // pair, which the transfer buffer keeps); -1 when nothing has been read.
  int LastRead();

 private:
  // Brings order_ up to the given number of passes.
  void AdvanceTo(long long target);
  // One pass comparison by comparison, the two key variables carried along.
  void LiteralPass();
  // How many passes from now follow the plain exchange sort of the stand-in keys (see the
  // .cpp), at most limit; greater gets the count of greater records in front of each place
  // when the answer is not 0.
  long long PlainStretch(const std::vector<int>& rankAt, long long limit,
                         std::vector<int>& greater) const;

  int size_ = 0;
  long long passes_ = 0;
  // Dense ranks of the keys, 1 upwards; equal keys share a rank.
  std::vector<int> rank_;
  std::vector<bool> valid_;
  // The places from 0 in ascending key order, equal keys in their original order.
  std::vector<int> byKey_;
  bool allValid_ = true;

  // A file with records without a key of their own: the file after done_ passes, and the
  // two key variables as those passes left them. Rank 0 is the empty key both start with.
  std::vector<int> order_;
  long long done_ = 0;
  int firstKey_ = 0;
  int secondKey_ = 0;
  bool settled_ = false;
  int lastRead_ = -1;
};

}  // namespace data
