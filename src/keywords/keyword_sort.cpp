#include "keywords/keyword_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "keywords/keyword_file.h"
#include "platform/code_page.h"

namespace keywords {

namespace {

constexpr int kKeywordFile = 1;

using SortKey = std::array<unsigned char, kKeywordRecordLength>;

SortKey KeyOf(const KeywordRecord& record) {
  SortKey key{};
  for (std::size_t i = 0; i < key.size(); ++i)
    key[i] = platform::UpperCase(static_cast<std::uint8_t>(record.keyword[i]));
  return key;
}

// The positions of the records in their sorted order.
std::vector<std::size_t> SortedOrder(const std::vector<KeywordRecord>& records) {
  std::vector<SortKey> sortKeys(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) sortKeys[i] = KeyOf(records[i]);
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
  return order;
}

}  // namespace

void SortKeywordRecords(std::vector<KeywordRecord>& records) {
  const std::vector<std::size_t> order = SortedOrder(records);
  std::vector<KeywordRecord> sorted;
  sorted.reserve(records.size());
  for (std::size_t i : order) sorted.push_back(records[i]);
  records = std::move(sorted);
}

// The file's order is that of n bubble passes that exchange neighbours only when the first is
// strictly greater. A stable sort by the same key gives that very order without n*(n-1)
// reads, and only the records whose place changed are written back.
void SortKeywordFile(shell::App& app) {
  OpenKeywordFile(app, kKeywordFile);
  const long long count = KeywordCount(app, kKeywordFile);
  if (count < 2) {
    app.fs.Close(kKeywordFile);
    return;
  }
  const auto n = static_cast<std::size_t>(count);
  std::vector<KeywordRecord> records(n);
  for (std::size_t i = 0; i < n; ++i)
    ReadKeyword(app, kKeywordFile, static_cast<long long>(i) + 1, records[i]);
  const std::vector<std::size_t> order = SortedOrder(records);
  for (std::size_t place = 0; place < n; ++place) {
    const KeywordRecord& record = records[order[place]];
    if (std::memcmp(&record, &records[place], sizeof record) == 0) continue;
    WriteKeyword(app, kKeywordFile, static_cast<long long>(place) + 1, record);
  }
  app.fs.Close(kKeywordFile);
}

}  // namespace keywords
