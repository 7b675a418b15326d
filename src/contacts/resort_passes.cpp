#include "contacts/resort_passes.h"

#include <algorithm>
#include <numeric>

#include "contacts/contact_record.h"

namespace contacts {

namespace {

// Counts over the places 1..n, with the k-th one found by descending the tree.
class Fenwick {
 public:
  explicit Fenwick(int size) : tree_(static_cast<std::size_t>(size) + 1, 0) {}

  void Add(int place, int amount) {
    for (; place < static_cast<int>(tree_.size()); place += place & -place)
      tree_[static_cast<std::size_t>(place)] += amount;
  }
  int Prefix(int place) const {
    int sum = 0;
    for (; place > 0; place -= place & -place) sum += tree_[static_cast<std::size_t>(place)];
    return sum;
  }
  // The smallest place whose prefix reaches k (k from 1, at most the total).
  int Kth(int k) const {
    const int size = static_cast<int>(tree_.size()) - 1;
    int step = 1;
    while (step * 2 <= size) step *= 2;
    int place = 0;
    for (; step > 0; step /= 2) {
      const int next = place + step;
      if (next <= size && tree_[static_cast<std::size_t>(next)] < k) {
        place = next;
        k -= tree_[static_cast<std::size_t>(next)];
      }
    }
    return place + 1;
  }

 private:
  std::vector<int> tree_;
};

}  // namespace

ExchangePasses::ExchangePasses(const std::vector<PassKey>& keys)
    : size_(static_cast<int>(keys.size())),
      rank_(keys.size(), 0),
      valid_(keys.size(), false),
      order_(keys.size()) {
  std::iota(order_.begin(), order_.end(), 0);
  for (int i = 0; i < size_; ++i) {
    valid_[static_cast<std::size_t>(i)] = keys[static_cast<std::size_t>(i)].valid;
    if (!keys[static_cast<std::size_t>(i)].valid) {
      allValid_ = false;
      continue;
    }
    byKey_.push_back(i);
  }
  auto text = [&](int i) -> const std::string& { return keys[static_cast<std::size_t>(i)].text; };
  std::stable_sort(byKey_.begin(), byKey_.end(),
                   [&](int a, int b) { return CompareKeys(text(a), text(b)) < 0; });
  // An empty key would equal the empty start of the key variables and shares its rank 0.
  int rank = 0;
  for (std::size_t k = 0; k < byKey_.size(); ++k) {
    const bool first = k == 0;
    if ((first && !text(byKey_[k]).empty()) ||
        (!first && CompareKeys(text(byKey_[k - 1]), text(byKey_[k])) != 0))
      ++rank;
    rank_[static_cast<std::size_t>(byKey_[k])] = rank;
  }
}

void ExchangePasses::CompletePass() {
  ++passes_;
  if (size_ < 2 || allValid_) return;
  lastRead_ = order_[static_cast<std::size_t>(size_ - 1)];
  if (!settled_) SimulatePass();
}

void ExchangePasses::SimulatePass() {
  const int startFirst = firstKey_;
  const int startSecond = secondKey_;
  bool exchanged = false;
  for (int p = 0; p + 1 < size_; ++p) {
    int& first = order_[static_cast<std::size_t>(p)];
    int& second = order_[static_cast<std::size_t>(p + 1)];
    if (valid_[static_cast<std::size_t>(first)]) firstKey_ = rank_[static_cast<std::size_t>(first)];
    if (valid_[static_cast<std::size_t>(second)])
      secondKey_ = rank_[static_cast<std::size_t>(second)];
    if (firstKey_ > secondKey_) {
      std::swap(first, second);
      exchanged = true;
    }
  }
  // A pass is decided by the file and the two keys it starts with; when it changed neither,
  // every later pass is the same pass again.
  settled_ = !exchanged && firstKey_ == startFirst && secondKey_ == startSecond;
}

std::vector<int> ExchangePasses::Order() const {
  if (!allValid_) return order_;
  // With every key its own, equal keys never pass each other, so the records behave as
  // distinct keys ordered by (key, original place). For each record, count the records before
  // it with a greater key: a pass lowers every positive count by one, so after k passes the
  // count is max(count - k, 0), and the counts fix the order.
  const std::size_t n = static_cast<std::size_t>(size_);
  int maxRank = 0;
  for (int r : rank_) maxRank = std::max(maxRank, r);
  std::vector<long long> greaterBefore(n, 0);
  Fenwick seen(maxRank + 1);
  for (int i = 0; i < size_; ++i) {
    const int r = rank_[static_cast<std::size_t>(i)] + 1;
    greaterBefore[static_cast<std::size_t>(i)] = i - seen.Prefix(r);
    seen.Add(r, 1);
  }
  // Smallest first: every record not yet placed is greater, so a record with g greater ones
  // before it takes the (g + 1)-th free place.
  Fenwick freePlaces(size_);
  for (int place = 1; place <= size_; ++place) freePlaces.Add(place, 1);
  std::vector<int> order(n, 0);
  for (int i : byKey_) {
    const long long left = std::max(greaterBefore[static_cast<std::size_t>(i)] - passes_, 0LL);
    const int place = freePlaces.Kth(static_cast<int>(left) + 1);
    freePlaces.Add(place, -1);
    order[static_cast<std::size_t>(place - 1)] = i;
  }
  return order;
}

int ExchangePasses::LastRead() const {
  if (size_ < 2 || passes_ == 0) return -1;
  if (!allValid_) return lastRead_;
  // The last pair of a pass is read before the pass touches the last place, which holds the
  // original last record until the first pass carries the greatest key there for good.
  if (passes_ == 1) return size_ - 1;
  return byKey_.back();
}

}  // namespace contacts
