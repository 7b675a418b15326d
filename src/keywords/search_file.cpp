#include "keywords/search_file.h"

#include "contacts/record_file.h"
#include "keywords/keyword_record.h"

namespace keywords {

platform::FileName SearchResultFile(shell::App& /*app*/) {
  return platform::FileName::Private("tempcont.$$$");
}

bool CarriesKeyword(const contacts::ContactRecord& record, const std::string& keyword) {
  // As a slot would hold it, so that a shorter text means the word padded with blanks.
  contacts::Field<kKeywordRecordLength> wanted{};
  contacts::SetField(wanted, keyword);
  return record.keyword1 == wanted || record.keyword2 == wanted || record.keyword3 == wanted;
}

long long CountCarriers(shell::App& app, int contactFile, const std::string& keyword) {
  const long long count = contacts::ContactCount(app, contactFile);
  long long carriers = 0;
  for (long long i = 1; i <= count; ++i) {
    contacts::ReadContact(app, contactFile, i, app.currentRecord);
    if (CarriesKeyword(app.currentRecord, keyword)) ++carriers;
  }
  return carriers;
}

void CopyCarriers(shell::App& app, int contactFile, int resultFile, const std::string& keyword) {
  const long long count = contacts::ContactCount(app, contactFile);
  long long written = 0;
  for (long long i = 1; i <= count; ++i) {
    contacts::ReadContact(app, contactFile, i, app.currentRecord);
    if (CarriesKeyword(app.currentRecord, keyword))
      contacts::WriteContact(app, resultFile, ++written, app.currentRecord);
  }
}

}  // namespace keywords
