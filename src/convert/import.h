#pragma once
// Import writes as the program does: a contact whose names the file already holds is
// skipped (the merge's duplicate rule), new records go into their places in the sort order,
// new keywords take their place in the keyword file first, and each file is written whole
// to a temporary file in the data directory and put in place in one step, while the data
// file itself stays held (so that a running Brindlow waits rather than changes it unseen).
#include <string>
#include <unordered_map>
#include <vector>

#include "data/contact_record.h"
#include "data/data_dir.h"
#include "data/keyword_record.h"

namespace convert {

struct IncomingRecord {
  data::ContactRecord record;
  std::string source;  // the card or row, for the report
};

struct ImportOutcome {
  std::vector<std::string> added;        // sources of the records added
  std::vector<std::string> skipped;      // sources with the reason
  std::vector<std::string> newKeywords;  // in the PC character set, trimmed
  // The contact file as it is to be, from PlanImport; ImportRecords writes it as it makes it.
  std::vector<data::ContactRecord> contacts;
  std::vector<data::KeywordRecord> keywords;  // the keyword file as it is to be
};

// The files after the import, worked out in memory. A record whose names are those of a
// record in the file is skipped; one without names is skipped only when the file holds the
// same record, field for field, and one with every field blank has nothing to keep. The
// keywords of
// the incoming records take the spelling the keyword file has for them; one it lacks is
// added, and the keyword file sorted as the keyword commands sort it. A new record goes in front of
// the first record whose key is greater, behind those with an equal key, so that records with equal
// names keep the order in which they came.
// With addNamesakes, a record whose names the file holds is added too (a sync, which has
// already told its new contacts from those the file holds).
ImportOutcome PlanImport(const std::vector<data::ContactRecord>& contacts,
                         const std::vector<data::KeywordRecord>& keywords,
                         std::vector<IncomingRecord> incoming, bool addNamesakes = false);

// The keyword file's spelling of each keyword, for the keywords of incoming records.
class KeywordSpelling {
 public:
  explicit KeywordSpelling(const std::vector<data::KeywordRecord>& keywords);
  // The record's keywords, trimmed, in the file's spelling; one the file lacks is added to
  // keywords and to added (keywords then to be sorted).
  void Adopt(data::ContactRecord& record, std::vector<data::KeywordRecord>& keywords,
             std::vector<std::string>& added);
  // The same without adding: a keyword the file lacks is only trimmed.
  void Respell(data::ContactRecord& record) const;

 private:
  std::unordered_map<std::string, data::Field<data::kKeywordRecordLength>> spelling_;
};

// Reads the data files of dir.dataPath, plans, and (unless dryRun) writes. A DosError leaves
// every data file as it was.
ImportOutcome ImportRecords(data::DataDir& dir, std::vector<IncomingRecord> incoming, bool dryRun);

// Both data files as they stand; a missing file has no records, and nothing is created.
std::vector<data::ContactRecord> ReadContacts(data::DataDir& dir);
std::vector<data::KeywordRecord> ReadKeywords(data::DataDir& dir);

}  // namespace convert
