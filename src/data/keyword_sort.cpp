#include "data/keyword_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>

#include "data/record_file.h"
#include "data/whole_file.h"
#include "platform/code_page.h"

namespace data {

namespace {

constexpr const char* kTempName = "tempkeys.$$$";

using SortKey = std::array<unsigned char, kKeywordRecordLength>;

SortKey KeyOf(const KeywordRecord& record) {
  SortKey key{};
  for (std::size_t i = 0; i < key.size(); ++i)
    key[i] = platform::UpperCase(static_cast<std::uint8_t>(record.keyword[i]));
  return key;
}

std::string_view BytesOf(const KeywordRecord& record) {
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

}  // namespace

// The file's order is that of n bubble passes that exchange neighbours only when the first is
// strictly greater. A stable sort by the same key gives that very order without n*(n-1)
// reads.
void SortKeywords(std::vector<KeywordRecord>& records) {
  const std::size_t n = records.size();
  std::vector<SortKey> sortKeys(n);
  for (std::size_t i = 0; i < n; ++i) sortKeys[i] = KeyOf(records[i]);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
  std::vector<KeywordRecord> sorted(n);
  for (std::size_t place = 0; place < n; ++place) sorted[place] = records[order[place]];
  records = std::move(sorted);
}

int PutKeywords(DataDir& dir, int fileNo, const std::vector<KeywordRecord>& records, bool always) {
  const std::vector<KeywordRecord> before = KeywordFile::ReadAll(dir, fileNo);
  std::string bytes = ReadWholeFile(dir, fileNo, kKeywordRecordLength);
  bool changed = always;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i < before.size() && std::memcmp(&records[i], &before[i], sizeof records[i]) == 0) continue;
    SetRecordBytes(bytes, static_cast<long long>(i) + 1, BytesOf(records[i]));
    changed = true;
  }
  // Fewer records than the file holds: a removal, which copies the rest and nothing behind.
  if (records.size() < before.size()) {
    bytes.resize(records.size() * kKeywordRecordLength);
    changed = true;
  }
  return changed ? PutInPlace(dir, kTempName, kKeywordsFile, bytes) : 0;
}

void SortKeywordFile(DataDir& dir) {
  const int keywordFile = FreeFileNumber(dir.fs);
  KeywordFile::Open(dir, keywordFile);
  std::vector<KeywordRecord> records = KeywordFile::ReadAll(dir, keywordFile);
  if (records.size() >= 2) {
    SortKeywords(records);
    if (const int held = PutKeywords(dir, keywordFile, records); held != 0) dir.fs.Close(held);
  }
  dir.fs.Close(keywordFile);
}

}  // namespace data
