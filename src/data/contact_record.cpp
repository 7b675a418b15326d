/*
 * Makes blank records, maps a category to its label and colour, and derives the upper-cased name a
 * record sorts by, with the comparison and trimming of such text.
 */
#include "data/contact_record.h"

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"

namespace data {

ContactRecord BlankRecord(char category) {
  ContactRecord record;
  // The record is nothing but char arrays without gaps, so one fill blanks every field.
  std::memset(&record, ' ', sizeof record);
  record.category[0] = category;
  return record;
}

std::string CategoryText(Category category) {
  switch (category) {
    case Category::kPublicIndividual:
      return "Individual (Public)";
    case Category::kPublicOrganization:
      return "Organization (Public)";
    case Category::kPersonalIndividual:
      return "Individual (Personal)";
    case Category::kPersonalOrganization:
      return "Organization (Personal)";
    case Category::kNone:
      break;
  }
  return {};
}

int CategoryForeground(Category category) {
  switch (category) {
    case Category::kPublicIndividual:
    case Category::kPublicOrganization:
      return 14;
    case Category::kPersonalIndividual:
    case Category::kPersonalOrganization:
      return 11;
    case Category::kNone:
      break;
  }
  return 15;
}

// The key keeps the field's padding: it is made from 20 bytes for an individual and 40 for an
// organization.
bool SortKeyText(const ContactRecord& record, std::string& key) {
  Category category = CategoryOf(record);
  if (IsIndividual(category)) {
    key = platform::UpperCase(FieldText(record.lastName));
    return true;
  }
  if (IsOrganization(category)) {
    key = platform::UpperCase(FieldText(record.organization));
    return true;
  }
  return false;
}

int CompareKeys(std::string_view a, std::string_view b) {
  // Byte by byte on unsigned codes; a prefix is the smaller.
  const std::size_t n = std::min(a.size(), b.size());
  int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  // Equal up to the shorter length: "AB" against "ABC" gives -1, and trailing blanks count, so "AB
  // " against "AB" gives 1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Empty or all blank: substr would throw on npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  // For "  AB " first is 2 and last is 3, so two characters are kept.
  return std::string(text.substr(first, last - first + 1));
}

std::string TrimmedKey(std::string_view key) {
  return Trim(key);
}

}  // namespace data
