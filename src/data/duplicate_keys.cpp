#include "data/duplicate_keys.h"

#include <cstdint>
#include <cstring>

#include "platform/code_page.h"

namespace data {

namespace {

// Fields are mostly blank padding (an individual's organization is blank throughout), so the
// blanks at the end are passed over eight at a time.
std::string_view Trimmed(std::string_view text) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  std::size_t end = text.size();
  for (std::uint64_t word = 0; end >= 8; end -= 8) {
    std::memcpy(&word, text.data() + end - 8, 8);
    if (word != kEightBlanks) break;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t first = 0;
  while (first < end && text[first] == ' ') ++first;
  return text.substr(first, end - first);
}

template <std::size_t N>
std::string_view View(const Field<N>& field) {
  return std::string_view(field.data(), N);
}

void AppendUpper(std::string& key, std::string_view text) {
  for (char c : text)
    key.push_back(static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(c))));
}

// Each part behind its length, so that no two different triples give the same key whatever
// bytes the names hold.
void Append(std::string& key, std::string_view field) {
  const std::string_view part = Trimmed(field);
  const std::size_t at = key.size();
  key.resize(at + 1 + part.size());
  key[at] = static_cast<char>(part.size());
  platform::UpperCaseInto(part, key.data() + at + 1);
}

}  // namespace

void MakeDuplicateKey(const ContactRecord& record, std::string& key) {
  key.clear();
  Append(key, View(record.lastName));
  Append(key, View(record.firstName));
  Append(key, View(record.organization));
}

void MakeDuplicateKey(const KeywordRecord& record, std::string& key) {
  key.clear();
  AppendUpper(key, Trimmed(View(record.keyword)));
}

std::string DuplicateKey(const ContactRecord& record) {
  std::string key;
  key.reserve(kContactRecordLength);
  MakeDuplicateKey(record, key);
  return key;
}

std::string DuplicateKey(const KeywordRecord& record) {
  std::string key;
  MakeDuplicateKey(record, key);
  return key;
}

}  // namespace data
