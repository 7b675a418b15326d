#include "data/duplicate_keys.h"

#include "data/field_blanks.h"
#include "platform/code_page.h"

namespace data {

namespace {

// Each part behind its length, so that no two different triples give the same key whatever
// bytes the names hold.
template <std::size_t N>
void Append(std::string& key, const Field<N>& field) {
  const std::string_view part = TrimmedView(field);
  const std::size_t at = key.size();
  key.resize(at + 1 + part.size());
  key[at] = static_cast<char>(part.size());
  platform::UpperCaseInto(part, key.data() + at + 1);
}

}  // namespace

void MakeDuplicateKey(const ContactRecord& record, std::string& key) {
  key.clear();
  Append(key, record.lastName);
  Append(key, record.firstName);
  Append(key, record.organization);
}

void MakeDuplicateKey(const KeywordRecord& record, std::string& key) {
  const std::string_view keyword = TrimmedView(record.keyword);
  key.resize(keyword.size());
  platform::UpperCaseInto(keyword, key.data());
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
