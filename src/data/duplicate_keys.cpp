#include "data/duplicate_keys.h"

#include "platform/code_page.h"

namespace data {

namespace {

// Each part behind its length, so that no two different triples give the same key whatever
// bytes the names hold.
void Append(std::string& key, std::string_view field) {
  const std::string part = platform::UpperCase(Trim(field));
  key.push_back(static_cast<char>(part.size()));
  key += part;
}

}  // namespace

std::string DuplicateKey(const ContactRecord& record) {
  std::string key;
  key.reserve(kContactRecordLength);
  Append(key, FieldText(record.lastName));
  Append(key, FieldText(record.firstName));
  Append(key, FieldText(record.organization));
  return key;
}

std::string DuplicateKey(const KeywordRecord& record) {
  return platform::UpperCase(Trim(FieldText(record.keyword)));
}

}  // namespace data
