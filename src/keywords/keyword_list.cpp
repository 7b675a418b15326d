#include "keywords/keyword_list.h"

#include "keywords/keyword_page.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

void ClearStatusRow(shell::App& app) {
  app.screen.Locate(24, 1);
  app.screen.Print(std::string(80, '\0'));
}

void ShowPanel(shell::App& app) {
  auto& s = app.screen;
  ClearStatusRow(app);
  screen::DrawBox(app, 2, 61, 23, 80, 0, 1, 7, 1, 0);
  s.Locate(3, 65);
  s.Print("\x04 KEYWORDS \x04");
  PrintKeywordPage(app, 4, 64, 1, 18);
}

}  // namespace

void KeywordList(shell::App& app, std::string& selection, int mode) {
  if (selection == kFirstScreen && mode == kDisplayOnly) {
    ShowPanel(app);
    return;
  }
  // Picking comes with the keyword commands.
}

}  // namespace keywords
