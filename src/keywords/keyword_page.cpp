/*
 * Prints the keyword count and one page of the list, opening and closing the file itself, so
 * number 1 must be free on entry. currentKeyword is left holding the last record read.
 */
#include "keywords/keyword_page.h"

#include "data/record_file.h"

namespace keywords {

namespace {
constexpr int kKeywordFile = 1;
constexpr std::string_view kMoreMark = " (MORE...)       ";
}  // namespace

void PrintKeywordPage(app::App& app, int row, int column, long long first, long long last) {
  auto& s = app.screen;
  data::KeywordFile::OpenToRead(app, kKeywordFile);
  const long long count = data::KeywordFile::Count(app, kKeywordFile);
  s.Locate(24, 62);
  s.Print(platform::FormatNumber(count) + " KEYWORDS ");
  data::KeywordRecord& record = app.currentKeyword;
  for (long long n = first; n <= last; ++n) {
    data::KeywordFile::Read(app, kKeywordFile, n, record);
    s.Locate(row, column);
    s.PrintLine(data::FieldText(record.keyword));
    ++row;
  }
  app.fs.Close(kKeywordFile);
  // With 40 keywords, page 18 to 35 shows the mark. A page ending exactly at 40 passes this test
  // too, and the next one blanks it.
  if (count >= 18 && last <= count) {
    s.Locate(22, 63);
    s.Print(kMoreMark);
  }
  if (last == count) {
    s.Locate(22, 63);
    s.Print(std::string(kMoreMark.size(), ' '));
  }
}

}  // namespace keywords
