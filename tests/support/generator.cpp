/*
 * Builds contact and keyword records for tests out of small tables of names and words. The
 * generators draw or count their way through the tables, fill blank records through data::SetField
 * and then sort them: contacts by the key that data::SortKeyText gives, keywords by their
 * upper-cased text. NumberedOrganizations uses the same Organization helper but keeps its counting
 * order instead of sorting.
 */
#include "support/generator.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/code_page.h"

namespace testing_support {

namespace {

using data::ContactRecord;
using data::SetField;

constexpr const char* kFirst[] = {"Ada",   "Ben",  "Cora", "Dmitri", "Elena", "Farid",
                                  "Greta", "Hiro", "Ines", "Jonas",  "Kira",  "Luis"};
constexpr const char* kSyllables[] = {"bar", "ton", "mel", "ash", "ford", "ley", "win",
                                      "dor", "kin", "sel", "rim", "ov",   "ach", "quist"};
constexpr const char* kOrgWords[] = {"Plumbing", "Library", "Bakery", "Garage", "Clinic",
                                     "Books",    "Travel",  "Dental", "Florist"};
// Contacts draw by the remainder of a table's size, so adding an entry changes the records that a
// seed gives. Here it also moves the first TOPIC number in GenerateKeywords.
constexpr const char* kKeywords[] = {"FRIENDS", "FAMILY", "WORK",   "SKI",      "~home",
                                     "CLUB",    "SCHOOL", "DOCTOR", "~private", "GARDEN"};

std::string Capital(std::string word) {
  // char may be signed, so the byte is made unsigned first; from 0x80 up it could otherwise be
  // negative.
  if (!word.empty())
    word[0] = static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(word[0])));
  return word;
}

}  // namespace

data::ContactRecord Person(char category, std::string_view last, std::string_view first,
                           std::string_view phone) {
  data::ContactRecord r = data::BlankRecord(category);
  data::SetField(r.lastName, last);
  data::SetField(r.firstName, first);
  data::SetField(r.phone, phone);
  return r;
}

data::ContactRecord Organization(char category, std::string_view name, std::string_view phone) {
  data::ContactRecord r = data::BlankRecord(category);
  data::SetField(r.organization, name);
  data::SetField(r.phone, phone);
  return r;
}

std::vector<data::ContactRecord> GenerateContacts(int n, unsigned seed) {
  // Each draw advances one shared sequence, so a draw added, dropped or moved changes what follows
  // it.
  std::mt19937 random(seed);
  auto pick = [&](auto& table) { return std::string(table[random() % std::size(table)]); };
  std::vector<data::ContactRecord> records;
  records.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const char category = static_cast<char>('1' + random() % 4);
    const std::string name = Capital(pick(kSyllables) + pick(kSyllables) + pick(kSyllables));
    // 1000 plus 0 to 8999 keeps the number at four digits.
    const std::string phone = "555-" + std::to_string(1000 + random() % 9000);
    data::ContactRecord r = (category == '1' || category == '3')
                                ? Person(category, name, pick(kFirst), phone)
                                : Organization(category, name + " " + pick(kOrgWords), phone);
    data::SetField(r.city, "Springfield");
    data::SetField(r.state, "IL");
    data::SetField(r.zip, std::to_string(62700 + random() % 100));
    data::SetField(r.keyword1, pick(kKeywords));
    if (random() % 3 == 0) data::SetField(r.keyword2, pick(kKeywords));
    data::SetField(r.notes1, "Generated contact " + std::to_string(i + 1));
    records.push_back(r);
  }
  // Equal keys keep the order they were made in. The number in notes1 was given before this sort,
  // so it tells the order of generation, not the place in the file.
  std::stable_sort(records.begin(), records.end(),
                   [](const data::ContactRecord& a, const data::ContactRecord& b) {
                     std::string ka, kb;
                     data::SortKeyText(a, ka);
                     data::SortKeyText(b, kb);
                     return data::CompareKeys(ka, kb) < 0;
                   });
  return records;
}

std::vector<data::KeywordRecord> GenerateKeywords(int n) {
  std::vector<data::KeywordRecord> records;
  for (int i = 0; i < n; ++i) {
    data::KeywordRecord k;
    // With ten table entries, i = 10 gives TOPIC10010. Starting from 10000 keeps five digits, so
    // text order is number order through i = 89999.
    data::SetField(k.keyword, i < static_cast<int>(std::size(kKeywords))
                                  ? std::string(kKeywords[i])
                                  : "TOPIC" + std::to_string(10000 + i));
    records.push_back(k);
  }
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return platform::UpperCase(data::FieldText(a.keyword)) <
           platform::UpperCase(data::FieldText(b.keyword));
  });
  return records;
}

// The zero keeps R09 before R10, so counting order is text order up to R99. For n below 1 the
// result is empty.
std::vector<data::ContactRecord> NumberedOrganizations(int n, std::string_view phone) {
  std::vector<data::ContactRecord> records;
  for (int i = 1; i <= n; ++i)
    records.push_back(Organization('2', (i < 10 ? "R0" : "R") + std::to_string(i), phone));
  return records;
}

std::string Padded(std::string_view word) {
  data::Field<data::kKeywordRecordLength> field{};
  data::SetField(field, word);
  return data::FieldText(field);
}

}  // namespace testing_support
