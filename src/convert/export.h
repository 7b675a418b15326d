#pragma once
// Export: which records leave, and the text of each format.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/incoming.h"
#include "data/contact_record.h"

namespace convert {

enum class Format { kVcard4, kVcard3, kCsv, kMuttAliases };

struct ExportOptions {
  Format format = Format::kVcard4;
  // Only public contacts, without their personal ("~") keywords, as the public merge files.
  bool publicOnly = false;
  std::string keyword;  // PC character set; only contacts holding it, when not empty
};

// The records to export, in file order, changed as the options say. A record without a
// category (no kind of contact at all) is left out with a warning.
std::vector<data::ContactRecord> SelectForExport(std::vector<data::ContactRecord> records,
                                                 const ExportOptions& options,
                                                 std::vector<Warning>& warnings);

// One record as an export sends it (nullopt: left out), without the warning.
std::optional<data::ContactRecord> SelectOne(const data::ContactRecord& record,
                                             const ExportOptions& options);

struct ExportedCard {
  std::string uid;   // the UUID, also the name of its file in a vdir (uid + ".vcf")
  std::string text;  // one vCard
};
// One card a record; a second record with the same category and names gets a UID of its own.
std::vector<ExportedCard> ExportCards(const std::vector<data::ContactRecord>& records,
                                      Format format);

// The text of an export to one file or standard output, handed to put a piece at a time (a
// card, a row) as it is made, so that it need never be held whole.
void MakeExport(const std::vector<data::ContactRecord>& records, Format format,
                const std::function<void(std::string_view)>& put);
// The whole text of the same export at once.
std::string ExportText(const std::vector<data::ContactRecord>& records, Format format);

}  // namespace convert
