#include "data/resort_passes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "platform/code_page.h"

namespace data {

namespace {

// Counts over the places 1..n, with the k-th one found by descending the tree.
class Fenwick {
 public:
  explicit Fenwick(int size) : tree_(static_cast<std::size_t>(size) + 1, 0) {}

  // Every place counting one: each entry covers as many places as its lowest bit says.
  static Fenwick AllOnes(int size) {
    Fenwick ones(size);
    for (int place = 1; place <= size; ++place)
      ones.tree_[static_cast<std::size_t>(place)] = place & -place;
    return ones;
  }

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

// Working out a stretch costs about as much as a dozen or so passes made one by one on a large
// file (fewer on a small one).
long long WorthAStretch(int size) {
  return std::clamp<long long>(size / 256, 2, 16);
}

std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// Records sharing their first key bytes up to this many are sorted by insertion.
constexpr std::size_t kFewToInsert = 32;

// A key's first eight bytes as a number that orders as the keys do (a shorter key padded
// with zero bytes, which no byte is below).
std::uint64_t KeyHead(std::string_view key) {
  std::uint64_t head = 0;
  const std::size_t n = std::min<std::size_t>(key.size(), 8);
  for (std::size_t i = 0; i < 8; ++i) {
    head <<= 8;
    if (i < n) head |= static_cast<unsigned char>(key[i]);
  }
  return head;
}

// For each place, how many records before it have a greater rank.
std::vector<int> GreaterBefore(const std::vector<int>& rankAt) {
  const int n = static_cast<int>(rankAt.size());
  const int maxRank = n == 0 ? 0 : *std::max_element(rankAt.begin(), rankAt.end());
  std::vector<int> greater(rankAt.size(), 0);
  Fenwick seen(maxRank + 1);
  for (int i = 0; i < n; ++i) {
    const int r = rankAt[At(i)] + 1;
    greater[At(i)] = i - seen.Prefix(r);
    seen.Add(r, 1);
  }
  return greater;
}

// The plain exchange sort, where every record keeps the rank it has: equal ranks never pass
// each other, so the records behave as distinct keys ordered by (rank, place). A pass lowers
// every positive count of greater records in front by one, so after k passes a count is
// max(count - k, 0), and the counts fix the order: smallest first, a record with g greater
// ones in front takes the (g + 1)-th free place. The result holds the entries of order.
std::vector<int> AfterPlainPasses(const std::vector<int>& order, const std::vector<int>& rankAt,
                                  const std::vector<int>& greater, long long passes) {
  const int n = static_cast<int>(order.size());
  const int maxRank = n == 0 ? 0 : *std::max_element(rankAt.begin(), rankAt.end());
  // The places by (rank, place), by counting.
  std::vector<int> start(At(maxRank) + 2, 0);
  for (int r : rankAt) ++start[At(r) + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<int> byRank(order.size());
  for (int i = 0; i < n; ++i) byRank[At(start[At(rankAt[At(i)])]++)] = i;

  Fenwick freePlaces = Fenwick::AllOnes(n);
  std::vector<int> after(order.size(), 0);
  for (int i : byRank) {
    const long long left = std::max(greater[At(i)] - passes, 0LL);
    const int place = freePlaces.Kth(static_cast<int>(left) + 1);
    freePlaces.Add(place, -1);
    after[At(place - 1)] = order[At(i)];
  }
  return after;
}

}  // namespace

namespace {

// A field's bytes upper-cased, trailing blanks included, at the end of storage.
template <std::size_t N>
void AppendUpperField(std::string& storage, const Field<N>& field) {
  const std::size_t at = storage.size();
  storage.resize(at + N);
  platform::UpperCaseInto(std::string_view(field.data(), N), storage.data() + at);
}

}  // namespace

std::vector<PassKey> PassKeysOf(std::span<const ContactRecord> records, std::string& storage) {
  storage.clear();
  std::vector<std::size_t> ends;
  ends.reserve(records.size());
  std::vector<PassKey> keys(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ContactRecord& record = records[i];
    const Category category = CategoryOf(record);
    if (IsIndividual(category)) {
      AppendUpperField(storage, record.lastName);
      keys[i].valid = true;
    } else if (IsOrganization(category)) {
      AppendUpperField(storage, record.organization);
      keys[i].valid = true;
    }
    ends.push_back(storage.size());
  }
  // The views are taken once storage has stopped growing.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    keys[i].text = std::string_view(storage).substr(begin, ends[i] - begin);
    begin = ends[i];
  }
  return keys;
}

bool Moves(const std::vector<int>& order) {
  for (std::size_t place = 0; place < order.size(); ++place)
    if (order[place] != static_cast<int>(place)) return true;
  return false;
}

ExchangePasses::ExchangePasses(const std::vector<PassKey>& keys)
    : size_(static_cast<int>(keys.size())),
      rank_(keys.size(), 0),
      valid_(keys.size(), false),
      order_(keys.size()) {
  std::iota(order_.begin(), order_.end(), 0);
  for (int i = 0; i < size_; ++i) {
    valid_[At(i)] = keys[At(i)].valid;
    if (!keys[At(i)].valid) {
      allValid_ = false;
      continue;
    }
    byKey_.push_back(i);
  }
  auto text = [&](int i) { return keys[At(i)].text; };
  // Sorted on each key's first eight bytes held as one number and then the place; only the
  // runs of equal first bytes are then sorted on their whole keys, stably. The same order as
  // a stable sort of the whole keys, without following a pointer to a key's bytes for most
  // comparisons.
  struct Sorted {
    std::uint64_t head;
    int place;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(byKey_.size());
  for (int i : byKey_) sorted.push_back({KeyHead(text(i)), i});
  std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    return a.head != b.head ? a.head < b.head : a.place < b.place;
  });
  for (std::size_t k = 0; k < sorted.size(); ++k) byKey_[k] = sorted[k].place;
  auto sameHead = [&](std::size_t k) { return sorted[k - 1].head == sorted[k].head; };
  for (std::size_t begin = 0; begin < sorted.size();) {
    std::size_t end = begin + 1;
    while (end < sorted.size() && sameHead(end)) ++end;
    if (end - begin > 1) {
      const auto from = byKey_.begin() + static_cast<std::ptrdiff_t>(begin);
      const auto to = byKey_.begin() + static_cast<std::ptrdiff_t>(end);
      const auto less = [&](int a, int b) { return CompareKeys(text(a), text(b)) < 0; };
      // A few records share their first bytes (the same name, most often): inserted one by
      // one, which a stable sort's buffer would cost more than.
      if (end - begin <= kFewToInsert) {
        for (auto it = from + 1; it != to; ++it)
          std::rotate(std::upper_bound(from, it, *it, less), it, it + 1);
      } else {
        std::stable_sort(from, to, less);
      }
    }
    begin = end;
  }
  // An empty key would equal the empty start of the key variables and shares its rank 0.
  // Keys whose first bytes differ differ.
  int rank = 0;
  for (std::size_t k = 0; k < byKey_.size(); ++k) {
    const bool first = k == 0;
    if ((first && !text(byKey_[k]).empty()) ||
        (!first && (!sameHead(k) || CompareKeys(text(byKey_[k - 1]), text(byKey_[k])) != 0)))
      ++rank;
    rank_[At(byKey_[k])] = rank;
  }
}

void ExchangePasses::LiteralPass() {
  const int startFirst = firstKey_;
  const int startSecond = secondKey_;
  lastRead_ = order_[At(size_ - 1)];
  bool exchanged = false;
  for (int p = 0; p + 1 < size_; ++p) {
    int& first = order_[At(p)];
    int& second = order_[At(p + 1)];
    if (valid_[At(first)]) firstKey_ = rank_[At(first)];
    if (valid_[At(second)]) secondKey_ = rank_[At(second)];
    if (firstKey_ > secondKey_) {
      std::swap(first, second);
      exchanged = true;
    }
  }
  ++done_;
  // A pass is decided by the file and the two keys it starts with; when it changed neither,
  // every later pass is the same pass again.
  settled_ = !exchanged && firstKey_ == startFirst && secondKey_ == startSecond;
}

// A record without a key of its own is compared by whatever the key variables hold: as the
// second of a pair, the key of the last record with a key that came second before it, which
// is its nearest neighbour in front with a key; as the first, the key it was carried with,
// which is that same neighbour's. So within a pass it stands in for that neighbour's key, and
// the pass is the plain exchange sort of these stand-in keys, as long as the first record
// has a key and the records without one right behind it (compared second against the key
// variable the last pass left) do not compare smaller than it. The stand-in changes only
// when such a record is carried forward: until then a record whose neighbour in front is
// passed by a greater key is passed too, and stays behind that same neighbour. So the plain
// sort holds until a record without a key would be carried forward or would reach the front.
long long ExchangePasses::PlainStretch(const std::vector<int>& rankAt, long long limit,
                                       std::vector<int>& greater) const {
  const int first = rankAt[0];
  if (!valid_[At(order_[0])]) return 0;
  if (!valid_[At(order_[1])] && secondKey_ < first) return 0;
  // The second key variable at the end of the first pass: the last keyed record behind the
  // front. From the second pass on, the greatest key stands last and keeps it at least that.
  int after = secondKey_;
  for (int i = size_ - 1; i >= 1; --i) {
    if (valid_[At(order_[At(i)])]) {
      after = rankAt[At(i)];
      break;
    }
  }
  if (after < first) limit = std::min(limit, 1LL);

  greater = GreaterBefore(rankAt);
  // The nearest smaller record behind each place, found with a stack of places.
  std::vector<int> nextSmaller(rankAt.size(), size_);
  std::vector<int> open;
  for (int i = 0; i < size_; ++i) {
    while (!open.empty() && rankAt[At(open.back())] > rankAt[At(i)]) {
      nextSmaller[At(open.back())] = i;
      open.pop_back();
    }
    open.push_back(i);
  }
  for (int i = 1; i < size_ && limit > 0; ++i) {
    if (valid_[At(order_[At(i)])]) continue;
    if (greater[At(i)] > 0) {
      limit = std::min<long long>({limit, greater[At(i)], i});
    } else if (nextSmaller[At(i)] < size_) {
      // Nothing greater in front: the records between it and the nearest smaller one are
      // greater or equal, and each pass carries one of them past that smaller record, so it
      // is carried forward itself in the pass that finds the smaller one right behind it.
      limit = std::min<long long>(limit, nextSmaller[At(i)] - i - 1);
    }
  }
  return limit;
}

void ExchangePasses::AdvanceTo(long long target) {
  while (done_ < target) {
    if (settled_) {
      done_ = target;
      return;
    }
    std::vector<int> rankAt(order_.size(), 0);
    int last = 0;
    for (int i = 0; i < size_; ++i) {
      const int record = order_[At(i)];
      if (valid_[At(record)]) last = rank_[At(record)];
      rankAt[At(i)] = last;
    }
    // The last pass of every stretch is made comparison by comparison, so that the key
    // variables and the last record read come out as the sort leaves them.
    std::vector<int> greater;
    const long long plain = PlainStretch(rankAt, target - done_, greater);
    const long long worth = WorthAStretch(size_);
    if (plain >= worth) {
      order_ = AfterPlainPasses(order_, rankAt, greater, plain - 1);
      done_ += plain - 1;
      LiteralPass();
      continue;
    }
    // A short stretch costs more to work out than its passes do one by one: many records
    // without a key move often, and the passes that follow are made one by one for a while,
    // so that the work never comes to much more than that of the passes themselves.
    for (long long k = 0; k < worth && done_ < target && !settled_; ++k) LiteralPass();
  }
}

std::vector<int> ExchangePasses::Order() {
  if (!allValid_) {
    if (size_ >= 2) AdvanceTo(passes_);
    return order_;
  }
  // Every record has a key and n - 1 passes leave the file in key order, equal keys as they
  // came: the order found when the keys were ranked.
  if (passes_ >= size_ - 1) return byKey_;
  std::vector<int> original(rank_.size());
  std::iota(original.begin(), original.end(), 0);
  return AfterPlainPasses(original, rank_, GreaterBefore(rank_), passes_);
}

int ExchangePasses::LastRead() {
  if (size_ < 2 || passes_ == 0) return -1;
  if (!allValid_) {
    AdvanceTo(passes_);
    return lastRead_;
  }
  // The last pair of a pass is read before the pass touches the last place, which holds the
  // original last record until the first pass carries the greatest key there for good.
  if (passes_ == 1) return size_ - 1;
  return byKey_.back();
}

}  // namespace data
