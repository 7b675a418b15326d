/*
 * Sorts keywords in memory by building each upper-cased key once, sorting positions by those keys
 * and then copying the records in that order.
 */
#include "keywords/keyword_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "platform/code_page.h"

namespace keywords {

void SortKeywordRecords(std::vector<KeywordRecord>& records) {
  using SortKey = std::array<unsigned char, kKeywordRecordLength>;
  std::vector<SortKey> keys(records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t c = 0; c < keys[i].size(); ++c)
      keys[i][c] = platform::UpperCase(static_cast<std::uint8_t>(records[i].keyword[c]));
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // For beta, Alpha, alpha the positions become 1, 2, 0: Alpha stays ahead of alpha.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<KeywordRecord> sorted;
  sorted.reserve(records.size());
  for (std::size_t i : order) sorted.push_back(records[i]);
  records = std::move(sorted);
}

}  // namespace keywords
