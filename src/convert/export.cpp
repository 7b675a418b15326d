#include "convert/export.h"

#include <unordered_map>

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

std::vector<data::ContactRecord> SelectForExport(const std::vector<data::ContactRecord>& records,
                                                 const ExportOptions& options,
                                                 std::vector<Warning>& warnings) {
  std::vector<data::ContactRecord> selected;
  for (std::size_t i = 0; i < records.size(); ++i) {
    data::ContactRecord r = records[i];
    const data::Category category = data::CategoryOf(r);
    if (category == data::Category::kNone) {
      warnings.push_back(
          Warning{"record " + std::to_string(i + 1), "category", "no kind of contact; left out"});
      continue;
    }
    if (options.publicOnly) {
      if (category != data::Category::kPublicIndividual &&
          category != data::Category::kPublicOrganization)
        continue;
      for (auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3})
        if (IsPersonalKeyword(data::FieldText(*slot))) data::SetField(*slot, "");
    }
    if (!options.keyword.empty() && !Holds(r, options.keyword)) continue;
    selected.push_back(r);
  }
  return selected;
}

std::vector<ExportedCard> ExportCards(const std::vector<data::ContactRecord>& records,
                                      Format format) {
  const VcardVersion version = format == Format::kVcard3 ? VcardVersion::k3 : VcardVersion::k4;
  std::unordered_map<std::string, int> seen;
  seen.reserve(records.size());
  std::vector<ExportedCard> cards;
  cards.reserve(records.size());
  for (const auto& r : records) {
    const std::string name(reinterpret_cast<const char*>(&r), offsetof(data::ContactRecord, phone));
    const int repeat = ++seen[name];
    ExportedCard card;
    card.uid = RecordUuid(r, repeat);
    card.text = WriteVcard(r, version, card.uid);
    cards.push_back(std::move(card));
  }
  return cards;
}

std::string ExportText(const std::vector<data::ContactRecord>& records, Format format) {
  std::string text;
  switch (format) {
    case Format::kVcard4:
    case Format::kVcard3: {
      const std::vector<ExportedCard> cards = ExportCards(records, format);
      std::size_t size = 0;
      for (const auto& card : cards) size += card.text.size();
      text.reserve(size);
      for (const auto& card : cards) text += card.text;
      break;
    }
    case Format::kCsv:
      text.reserve(records.size() * 160);
      text = CsvHeader() + "\r\n";
      for (const auto& r : records) text += CsvRow(r);
      break;
    case Format::kMuttAliases:
      text = MuttAliases(records);
      break;
  }
  return text;
}

}  // namespace convert
