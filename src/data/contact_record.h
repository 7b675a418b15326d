#pragma once
// The contact record: 418 bytes of nineteen fixed-width text fields, stored as they stand in
// CONTACTS.DAT.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace data {

template <std::size_t N>
using Field = std::array<char, N>;

struct ContactRecord {
  Field<1> category;
  Field<20> lastName;
  Field<20> firstName;
  Field<40> organization;
  Field<14> phone;
  Field<4> extension;
  Field<14> fax;
  Field<45> email;
  Field<40> address1;
  Field<40> address2;
  Field<20> city;
  Field<2> state;
  Field<10> zip;
  Field<2> country;
  Field<14> keyword1;
  Field<14> keyword2;
  Field<14> keyword3;
  Field<52> notes1;
  Field<52> notes2;
};

inline constexpr int kContactRecordLength = 418;
static_assert(sizeof(ContactRecord) == kContactRecordLength);
static_assert(offsetof(ContactRecord, phone) == 81);
static_assert(offsetof(ContactRecord, email) == 113);
static_assert(offsetof(ContactRecord, country) == 270);
static_assert(offsetof(ContactRecord, keyword1) == 272);
static_assert(offsetof(ContactRecord, notes1) == 314);
static_assert(offsetof(ContactRecord, notes2) == 366);

// The text that the entry form leaves in phone when the user leaves it with Esc.
inline constexpr std::string_view kAbortMarker = "~!@#$%^&*()_+|";

// Assignment copies at most the field's width and fills the rest with blanks.
template <std::size_t N>
void SetField(Field<N>& field, std::string_view value) {
  field.fill(' ');
  value.copy(field.data(), std::min(value.size(), N));
}

// All of a field's bytes, trailing blanks included.
template <std::size_t N>
std::string FieldText(const Field<N>& field) {
  return std::string(field.data(), N);
}

// A new record: every field blank except category.
ContactRecord BlankRecord(char category);

enum class Category {
  kNone,
  kPublicIndividual,
  kPublicOrganization,
  kPersonalIndividual,
  kPersonalOrganization
};

// Inline: the reports ask them of every record.
inline Category CategoryOf(const ContactRecord& record) {
  switch (record.category[0]) {
    case '1':
      return Category::kPublicIndividual;
    case '2':
      return Category::kPublicOrganization;
    case '3':
      return Category::kPersonalIndividual;
    case '4':
      return Category::kPersonalOrganization;
    default:
      return Category::kNone;
  }
}
inline bool IsIndividual(Category category) {
  return category == Category::kPublicIndividual || category == Category::kPersonalIndividual;
}
inline bool IsOrganization(Category category) {
  return category == Category::kPublicOrganization || category == Category::kPersonalOrganization;
}
// "Individual (Public)" and so on; empty for no category.
std::string CategoryText(Category category);
// 14 on 1 for public, 11 on 1 for personal; white for none.
int CategoryForeground(Category category);

// The name that orders the file: lastName for individuals, organization for organizations,
// upper-cased. A record without a category has no key (nullopt-like: empty and false).
bool SortKeyText(const ContactRecord& record, std::string& key);
// Full-width key comparison of the re-sort: strictly greater.
int CompareKeys(std::string_view a, std::string_view b);
// Trimmed key of the ordered insert.
std::string TrimmedKey(std::string_view key);
std::string Trim(std::string_view text);

}  // namespace data
