/*
 * Scans the keyword file from record 1 and stops at the first match, closing the file on both ways
 * out. Each record is read into currentKeyword, so a match is left there and a failed search
 * leaves the last record read.
 */
#include "keywords/keyword_find.h"

#include "data/record_file.h"
#include "platform/code_page.h"

namespace keywords {

namespace {
constexpr int kKeywordFile = 1;
}  // namespace

long long FindKeywordByLetter(app::App& app, const platform::FileName& fileName,
                              std::string& letter) {
  letter = platform::UpperCase(letter);
  data::KeywordFile::OpenAt(app, kKeywordFile, fileName, platform::TempFile::kKeep);
  const long long count = data::KeywordFile::Count(app, kKeywordFile);
  data::KeywordRecord& record = app.currentKeyword;
  for (long long n = 1; n <= count; ++n) {
    data::KeywordFile::Read(app, kKeywordFile, n, record);
    const std::string first(
        1, static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(record.keyword[0]))));
    // A letter string of two bytes, as an extended key gives, never equals this single character,
    // so the search then returns 0.
    if (first == letter) {
      app.fs.Close(kKeywordFile);
      return n;
    }
  }
  app.fs.Close(kKeywordFile);
  return 0;
}

}  // namespace keywords
