#include "keywords/remove_keyword.h"

#include "keywords/keyword_dialogue.h"
#include "keywords/keyword_file.h"
#include "keywords/replace_keyword.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

constexpr int kTempFile = 2;
constexpr const char* kTempName = "tempkeys.$$$";

bool AnswersYes(shell::App& app) {
  const platform::Key key = app.terminal.ReadKey();
  return !key.extended && platform::UpperCase(key.code) == 'Y';
}

}  // namespace

void RemoveKeyword(shell::App& app) {
  const long long chosen = ChooseKeywordToChange(app, " REMOVE WHAT ? ");
  if (chosen == 0) return;
  const std::string removed = contacts::FieldText(app.currentKeyword.keyword);

  // The records that remain, in their order, so no sort follows.
  app.fs.OpenRandom(kTempFile, app.DataFile(kTempName), kKeywordRecordLength,
                    platform::TempFile::kFresh);
  const long long count = KeywordCount(app, kChosenKeywordFile);
  long long kept = 0;
  for (long long i = 1; i <= count; ++i) {
    ReadKeyword(app, kChosenKeywordFile, i, app.currentKeyword);
    if (i != chosen) WriteKeyword(app, kTempFile, ++kept, app.currentKeyword);
  }
  app.fs.CloseAll();
  // In one step, so that there is never a moment without a keyword file.
  app.fs.Replace(app.DataFile(kTempName), app.DataFile("KEYWORDS.DAT"));

  auto& s = app.screen;
  s.Locate(24, 1);
  s.Print(std::string(platform::kCols, '\0'));
  screen::DrawBox(app, 2, 61, 23, 80, 0, 2, 11, 4, 1);
  const struct {
    int row;
    std::string text;
  } lines[] = {{3, removed},           {4, "Has been removed"}, {5, "from keyword list."},
               {7, "Would you also"},  {8, "like it removed"},  {9, "from all your"},
               {10, "records ? (y/N)"}};
  for (const auto& line : lines) {
    s.Locate(line.row, 62);
    s.Print(line.text);
  }
  if (!AnswersYes(app)) return;
  s.Locate(12, 62);
  s.Print("ARE YOU SURE (y/N)");
  if (!AnswersYes(app)) return;
  ReplaceKeywordInRecords(app, removed, "");
}

}  // namespace keywords
