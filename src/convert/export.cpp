#include "convert/export.h"

#include <cstdint>
#include <functional>
#include <string_view>

#include "convert/csv.h"
#include "convert/mutt.h"
#include "convert/text.h"
#include "convert/uid.h"
#include "convert/vcard_writer.h"
#include "data/keyword_record.h"
#include "platform/code_page.h"

namespace convert {

namespace {

bool IsPersonalKeyword(std::string_view slot) {
  const std::string trimmed = data::Trim(slot);
  return !trimmed.empty() && trimmed.front() == data::kPersonalMark;
}

bool Holds(const data::ContactRecord& r, const std::string& keyword) {
  const std::string wanted = platform::UpperCase(data::Trim(keyword));
  for (const auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3})
    if (platform::UpperCase(data::Trim(data::FieldText(*slot))) == wanted) return true;
  return false;
}

}  // namespace

std::optional<data::ContactRecord> SelectOne(const data::ContactRecord& record,
                                             const ExportOptions& options) {
  const data::Category category = data::CategoryOf(record);
  if (category == data::Category::kNone) return std::nullopt;
  data::ContactRecord r = record;
  if (options.publicOnly) {
    if (category != data::Category::kPublicIndividual &&
        category != data::Category::kPublicOrganization)
      return std::nullopt;
    for (auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3})
      if (IsPersonalKeyword(data::FieldText(*slot))) data::SetField(*slot, "");
  }
  if (!options.keyword.empty() && !Holds(r, options.keyword)) return std::nullopt;
  return r;
}

std::vector<data::ContactRecord> SelectForExport(std::vector<data::ContactRecord> records,
                                                 const ExportOptions& options,
                                                 std::vector<Warning>& warnings) {
  // Chosen in place: the file's records are the one copy of the data an export holds.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (data::CategoryOf(records[i]) == data::Category::kNone) {
      warnings.push_back(
          Warning{"record " + std::to_string(i + 1), "category", "no kind of contact; left out"});
      continue;
    }
    std::optional<data::ContactRecord> r = SelectOne(records[i], options);
    if (!r) continue;
    records[kept++] = *r;
  }
  records.resize(kept);
  return records;
}

namespace {

// Each record in turn with its card's UID and version: a second record with the same
// category and names gets a UID of its own.
template <typename Each>
void ForEachCard(const std::vector<data::ContactRecord>& records, Format format, Each each) {
  const VcardVersion version = format == Format::kVcard3 ? VcardVersion::k3 : VcardVersion::k4;
  constexpr std::size_t kNames = offsetof(data::ContactRecord, phone);
  const auto nameOf = [&](std::size_t i) {
    return std::string_view(reinterpret_cast<const char*>(&records[i]), kNames);
  };
  // The first record of each name, found by open addressing in a table of record numbers
  // (from 1; 0 is free) at most half full, with how many of that name have come so far: a
  // node for every record in a map was a twentieth of an export.
  std::size_t size = 16;
  while (size < records.size() * 2) size *= 2;
  std::vector<std::uint32_t> firstOf(size, 0);
  std::vector<int> seen(records.size(), 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view name = nameOf(i);
    std::size_t at = std::hash<std::string_view>{}(name) & (size - 1);
    while (firstOf[at] != 0 && nameOf(firstOf[at] - 1) != name) at = (at + 1) & (size - 1);
    if (firstOf[at] == 0) firstOf[at] = static_cast<std::uint32_t>(i + 1);
    const int repeat = ++seen[firstOf[at] - 1];
    each(records[i], RecordUuid(records[i], repeat), version);
  }
}

}  // namespace

std::vector<ExportedCard> ExportCards(const std::vector<data::ContactRecord>& records,
                                      Format format) {
  std::vector<ExportedCard> cards;
  cards.reserve(records.size());
  ForEachCard(records, format,
              [&](const data::ContactRecord& r, std::string uid, VcardVersion version) {
                std::string text = WriteVcard(r, version, uid);
                cards.push_back(ExportedCard{std::move(uid), std::move(text)});
              });
  return cards;
}

void MakeExport(const std::vector<data::ContactRecord>& records, Format format,
                const std::function<void(std::string_view)>& put) {
  switch (format) {
    case Format::kVcard4:
    case Format::kVcard3: {
      // One buffer for every card in turn.
      std::string card;
      ForEachCard(records, format,
                  [&](const data::ContactRecord& r, const std::string& uid, VcardVersion version) {
                    card.clear();
                    AppendVcard(card, r, version, uid);
                    put(card);
                  });
      break;
    }
    case Format::kCsv:
      put(CsvHeader() + "\r\n");
      for (const auto& r : records) put(CsvRow(r));
      break;
    case Format::kMuttAliases:
      put(MuttAliases(records));
      break;
  }
}

std::string ExportText(const std::vector<data::ContactRecord>& records, Format format) {
  std::string text;
  // Room for cards or rows longer than most; pages reserved and never written cost nothing.
  if (format == Format::kVcard4 || format == Format::kVcard3)
    text.reserve(records.size() * 640);
  else if (format == Format::kCsv)
    text.reserve(records.size() * 320 + 1024);
  MakeExport(records, format, [&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace convert
