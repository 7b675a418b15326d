#include "keywords/replace_keyword.h"

#include <algorithm>

#include "contacts/record_file.h"
#include "keywords/keyword_dialogue.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_sort.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

constexpr int kContactFile = 1;

using Slot = contacts::Field<kKeywordRecordLength>;

// Blanks and zero bytes (a record read from beyond the end) both show as an empty slot.
bool IsBlank(const Slot& slot) {
  return std::all_of(slot.begin(), slot.end(), [](char c) { return c == ' ' || c == '\0'; });
}

bool Holds(const contacts::ContactRecord& record, const Slot& keyword) {
  return record.keyword1 == keyword || record.keyword2 == keyword || record.keyword3 == keyword;
}

}  // namespace

void ReplaceKeyword(shell::App& app) {
  const long long chosen = ChooseKeywordToChange(app, " SELECT... ");
  if (chosen == 0) return;
  const std::string oldKeyword = contacts::FieldText(app.currentKeyword.keyword);

  // The keyword file stays open while the user types, as the record is rewritten in place.
  const std::string newText = AskKeywordText(app, " Replacement ?");
  contacts::SetField(app.currentKeyword.keyword, newText);
  WriteKeyword(app, kChosenKeywordFile, chosen, app.currentKeyword);
  app.fs.CloseAll();

  auto& s = app.screen;
  s.Color(4, 4);
  s.Locate(24, 1);
  s.Print(std::string(platform::kCols, '\0'));
  screen::DrawBox(app, 2, 61, 23, 80, 0, 2, 11, 4, 1);

  ReplaceKeywordInRecords(app, oldKeyword, newText);

  s.Locate(17, 62);
  s.Print("working...");
  app.terminal.Present();
  SortKeywordFile(app);
  s.Locate(18, 62);
  s.Print("Done!");
  app.terminal.Beep();
  app.terminal.Pause(2000);
}

void ReplaceKeywordInRecords(shell::App& app, const std::string& oldKeyword,
                             const std::string& newText) {
  auto& s = app.screen;
  Slot old{};
  contacts::SetField(old, oldKeyword);
  // Without this, picking a blank keyword record would write the new text into every empty
  // slot of every contact.
  const bool blank = IsBlank(old);

  contacts::OpenContactFile(app, kContactFile);
  const long long count = contacts::ContactCount(app, kContactFile);
  contacts::ContactRecord& record = app.currentRecord;
  long long holders = 0;
  for (long long k = 1; k <= count && !blank; ++k) {
    contacts::ReadContact(app, kContactFile, k, record);
    if (Holds(record, old)) ++holders;
  }

  if (holders == 0) {
    s.Locate(13, 62);
    s.PrintLine(oldKeyword);
    s.Locate(14, 62);
    s.Print("not found...");
    app.terminal.Pause(2000);
    app.fs.CloseAll();
    return;
  }

  s.Locate(13, 62);
  s.PrintLine(platform::FormatNumber(holders));
  s.Locate(14, 62);
  s.Print("entries found...");
  s.Locate(16, 62);
  s.Print("Please wait...");
  app.terminal.Present();

  for (long long k = 1; k <= count; ++k) {
    contacts::ReadContact(app, kContactFile, k, record);
    for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
      if (*slot != old) continue;
      contacts::SetField(*slot, newText);
      contacts::WriteContact(app, kContactFile, k, record);
    }
  }
  app.fs.CloseAll();
  KeywordEdit edit{old, {}};
  contacts::SetField(edit.to, newText);
  app.keywordEdits.push_back(edit);
}

}  // namespace keywords
