/*
 * Decides which contacts a keyword search finds and copies them into the result file. Counting and
 * copying apply the same test over the same range, so their totals agree as long as the contact
 * file does not change in between. Both passes overwrite app.currentRecord, so a caller that still
 * needs that record must save it first.
 */
#include "keywords/search_file.h"

#include "data/keyword_record.h"
#include "data/record_file.h"

namespace keywords {

platform::FileName SearchResultFile(app::App& /*app*/) {
  return platform::FileName::Private("tempcont.$$$");
}

bool CarriesKeyword(const data::ContactRecord& record, const std::string& keyword) {
  // As a slot would hold it, so that a shorter text means the word padded with blanks.
  data::Field<data::kKeywordRecordLength> wanted{};
  data::SetField(wanted, keyword);
  return record.keyword1 == wanted || record.keyword2 == wanted || record.keyword3 == wanted;
}

long long CountCarriers(app::App& app, int contactFile, const std::string& keyword) {
  const long long count = data::ContactFile::Count(app, contactFile);
  long long carriers = 0;
  for (long long i = 1; i <= count; ++i) {
    data::ContactFile::Read(app, contactFile, i, app.currentRecord);
    if (CarriesKeyword(app.currentRecord, keyword)) ++carriers;
  }
  return carriers;
}

void CopyCarriers(app::App& app, int contactFile, int resultFile, const std::string& keyword) {
  const long long count = data::ContactFile::Count(app, contactFile);
  long long written = 0;
  for (long long i = 1; i <= count; ++i) {
    data::ContactFile::Read(app, contactFile, i, app.currentRecord);
    // The result number goes up only on a match: hits at contacts 2 and 5 become results 1 and 2,
    // with no gap.
    if (CarriesKeyword(app.currentRecord, keyword))
      data::ContactFile::Write(app, resultFile, ++written, app.currentRecord);
  }
}

}  // namespace keywords
