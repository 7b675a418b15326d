#pragma once
// The outcome of the re-sort's exchange sort after any number of completed passes, computed
// without making its n - 1 comparisons a pass one by one.
#include <string>
#include <vector>

namespace contacts {

// A record's key as the re-sort takes it: the upper-cased full-width name field, or none for
// a record whose category is not "1" to "4".
struct PassKey {
  bool valid = false;
  std::string text;
};

class ExchangePasses {
 public:
  explicit ExchangePasses(const std::vector<PassKey>& keys);

  // One more pass of the sort.
  void CompletePass();
  long long Passes() const { return passes_; }

  // The file after the passes so far: order[i] is the original place (from 0) of the record
  // that now stands at place i.
  std::vector<int> Order() const;

  // The original place of the record that the latest pass read last (the second of its last
  // pair, which the transfer buffer keeps); -1 when nothing has been read.
  int LastRead() const;

 private:
  void SimulatePass();

  int size_ = 0;
  long long passes_ = 0;
  // Dense ranks of the keys, 1 upwards; equal keys share a rank.
  std::vector<int> rank_;
  std::vector<bool> valid_;
  // The places from 0 in ascending key order, equal keys in their original order.
  std::vector<int> byKey_;
  bool allValid_ = true;

  // Without a key of its own a record is compared by whatever key the previous comparison
  // left in the key variable, so its fate depends on its neighbours: such a file is sorted
  // pass by pass in memory. Rank 0 is the empty key both variables start with.
  std::vector<int> order_;
  int firstKey_ = 0;
  int secondKey_ = 0;
  bool settled_ = false;
  int lastRead_ = -1;
};

}  // namespace contacts
