// The merge of hostile incoming files into hostile current ones. The input is a flags byte,
// then the current CONTACTS.DAT and KEYWORDS.DAT, the incoming contact and keyword files and
// more keys, separated by kSeparator. Flags: 1 merge files (.MER) rather than a backup (.BAK),
// 2 no incoming keyword file, 4 no incoming contact file, 8 no current keyword file, 16 the
// incoming names in lower case as DOS wrote them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "data/contact_record.h"
#include "diskutil/merge.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch.h"
#include "data/keyword_record.h"

namespace fuzz {

int FuzzMerge(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const auto parts = Split(data + 1, size - 1, 5);
  const bool mergeFiles = (flags & 1) != 0;
  const bool lowerCase = (flags & 16) != 0;
  const std::string extension =
      mergeFiles ? (lowerCase ? ".mer" : ".MER") : (lowerCase ? ".bak" : ".BAK");
  const std::string contacts = lowerCase ? "contacts" : "CONTACTS";
  const std::string keywords = lowerCase ? "keywords" : "KEYWORDS";

  const Scratch& scratch = Scratch::Fresh();
  const std::string currentContacts = parts[0].value_or("");
  std::optional<std::string> currentKeywords;
  if ((flags & 8) == 0) currentKeywords = parts[1].value_or("");
  scratch.Write("DATA/CONTACTS.DAT", currentContacts);
  if (currentKeywords) scratch.Write("DATA/KEYWORDS.DAT", *currentKeywords);
  if ((flags & 4) == 0) scratch.Write("FLOPPY/" + contacts + extension, parts[2].value_or(""));
  if ((flags & 2) == 0) scratch.Write("FLOPPY/" + keywords + extension, parts[3].value_or(""));

  Session session(scratch);
  session.terminal.Type(mergeFiles ? "yap" : "yab");
  if (parts[4]) AddKeys(session.terminal, *parts[4]);
  RunToEnd(session, [&] { diskutil::MergeFloppyFiles(session.app); });
  Check(session.host.Refusals() == 0, "the merge reached outside its drives");
  CheckWholeRecords(scratch, "DATA/CONTACTS.DAT", currentContacts, data::kContactRecordLength);
  CheckWholeRecords(scratch, "DATA/KEYWORDS.DAT", currentKeywords, data::kKeywordRecordLength);
  return 0;
}

}  // namespace fuzz
