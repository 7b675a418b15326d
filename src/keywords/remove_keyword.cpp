#include "keywords/remove_keyword.h"

#include <vector>

#include "app/read_only.h"
#include "data/keyword_sort.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "keywords/keyword_dialogue.h"
#include "keywords/replace_keyword.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

bool AnswersYes(app::App& app) {
  const platform::Key key = app.terminal.ReadKey();
  return !key.extended && platform::UpperCase(key.code) == 'Y';
}

// The list without the picked record, wherever it stands now; the order of the rest is kept,
// so no sort follows. The caller closes the files.
void RemoveFromList(app::App& app, long long chosen, const data::KeywordRecord& picked) {
  if (!app.fs.IsOpen(kChosenKeywordFile)) data::KeywordFile::Open(app, kChosenKeywordFile);
  std::vector<data::KeywordRecord> records = data::KeywordFile::ReadAll(app, kChosenKeywordFile);
  // The copy reads every record into the buffer, the last one last.
  if (!records.empty()) app.currentKeyword = records.back();
  const long long place = FindKeywordAgain(records, chosen, picked);
  if (place == 0) return;  // another user removed it meanwhile
  records.erase(records.begin() + (place - 1));
  data::PutKeywords(app, kChosenKeywordFile, records);
}

}  // namespace

void RemoveKeyword(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return;
  const long long chosen = ChooseKeywordToChange(app, " REMOVE WHAT ? ");
  if (chosen == 0) return;
  const data::KeywordRecord picked = app.currentKeyword;
  const std::string removed = data::FieldText(picked.keyword);

  auto& s = app.screen;
  s.Locate(24, 1);
  s.Print(std::string(platform::kCols, '\0'));
  screen::DrawBox(app.screen, screen::Rect{2, 61, 23, 80}, screen::Frame::kDouble,
                  screen::Colors{11, 4}, screen::Shadow::kDrop);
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
  // The list is changed once the answers are in, nothing being held while the user thinks:
  // with both answers yes, the contacts lose the keyword before the list does, so that no
  // contact is ever left with a keyword the list no longer has.
  bool fromContacts = AnswersYes(app);
  if (fromContacts) {
    s.Locate(12, 62);
    s.Print("ARE YOU SURE (y/N)");
    fromContacts = AnswersYes(app);
  }
  if (fromContacts) {
    // The contact file first, then the keyword file, as the keyword replacement takes them.
    OpenContactsThenKeywords(app, data::FreeFileNumber(app.fs), kChosenKeywordFile);
    // When no contact held it, both files went before the message: the list is then opened
    // and the keyword looked for again below.
    ReplaceKeywordInRecords(app, removed, "");
  }
  RemoveFromList(app, chosen, picked);
  app.fs.CloseAll();
}

}  // namespace keywords
