#include "keywords/add_keyword.h"

#include <vector>

#include "app/read_only.h"
#include "data/keyword_sort.h"
#include "data/record_file.h"
#include "keywords/keyword_dialogue.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {
constexpr int kKeywordFile = 1;
}  // namespace

void AddKeyword(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return;
  auto& s = app.screen;
  // A personal keyword is the mark and the first 13 characters of the answer.
  data::SetField(app.currentKeyword.keyword, AskKeywordText(app, " NEW KEYWORD ?"));

  screen::DrawBox(app.screen, screen::Rect{18, 61, 23, 80}, screen::Frame::kSingle,
                  screen::Colors{15, 4}, screen::Shadow::kNone);
  s.Color(14, 4);
  s.Locate(20, 63);
  s.Print(" Hold on... ");
  // The sort neither waits nor polls; the note must be seen while it runs.
  app.terminal.Present();

  // The appended record and the sort that follows it reach the disk as one new file.
  data::KeywordFile::Open(app, kKeywordFile);
  std::vector<data::KeywordRecord> records = data::KeywordFile::ReadAll(app, kKeywordFile);
  records.push_back(app.currentKeyword);
  data::SortKeywords(records);
  data::PutKeywords(app, kKeywordFile, records);
  app.fs.CloseAll();
}

}  // namespace keywords
