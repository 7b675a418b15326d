#include "diskutil/duplicate_keys.h"

#include "platform/code_page.h"

namespace diskutil {

namespace {

// Each part behind its length, so that no two different triples give the same key whatever
// bytes the names hold.
void Append(std::string& key, std::string_view field) {
  const std::string part = platform::UpperCase(contacts::Trim(field));
  key.push_back(static_cast<char>(part.size()));
  key += part;
}

}  // namespace

std::string DuplicateKey(const contacts::ContactRecord& record) {
  std::string key;
  key.reserve(contacts::kContactRecordLength);
  Append(key, contacts::FieldText(record.lastName));
  Append(key, contacts::FieldText(record.firstName));
  Append(key, contacts::FieldText(record.organization));
  return key;
}

std::string DuplicateKey(const keywords::KeywordRecord& record) {
  return platform::UpperCase(contacts::Trim(contacts::FieldText(record.keyword)));
}

}  // namespace diskutil
