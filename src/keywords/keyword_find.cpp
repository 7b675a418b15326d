#include "keywords/keyword_find.h"

#include "keywords/keyword_file.h"
#include "platform/code_page.h"

namespace keywords {

namespace {
constexpr int kKeywordFile = 1;
}  // namespace

long long FindKeywordByLetter(shell::App& app, const platform::FileName& fileName,
                              std::string& letter) {
  letter = platform::UpperCase(letter);
  app.fs.OpenRandom(kKeywordFile, fileName, kKeywordRecordLength, platform::TempFile::kKeep);
  const long long count = KeywordCount(app, kKeywordFile);
  KeywordRecord& record = app.currentKeyword;
  for (long long n = 1; n <= count; ++n) {
    ReadKeyword(app, kKeywordFile, n, record);
    const std::string first(
        1, static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(record.keyword[0]))));
    if (first == letter) {
      app.fs.Close(kKeywordFile);
      return n;
    }
  }
  app.fs.Close(kKeywordFile);
  return 0;
}

}  // namespace keywords
