/*
 * Draws the keyword panel and, unless asked only to show it, runs the loop in which the user
 * pages, jumps to a letter, edits the file or picks a keyword. Each round first draws what the
 * previous step calls for, then waits for a key whose handling sets the next step. One Picking
 * value carries the page's record range between rounds. The functions here that read the keyword
 * file open and close it under number 1 themselves, so it must be closed before one calls another.
 */
#include "keywords/keyword_list.h"

#include "data/record_file.h"
#include "keywords/add_keyword.h"
#include "keywords/keyword_find.h"
#include "keywords/keyword_page.h"
#include "keywords/remove_keyword.h"
#include "keywords/replace_keyword.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"
#include "screen/list_paging.h"
#include "screen/pick_row.h"

namespace keywords {

namespace {

namespace codes = screen::codes;

constexpr int kKeywordFile = 1;
constexpr int kPageRows = 18;
constexpr int kPageStep = 17;  // pages overlap by one keyword

void ClearStatusRow(app::App& app) {
  app.screen.Locate(24, 1);
  app.screen.Print(std::string(80, '\0'));
}

void ShowPanel(app::App& app) {
  auto& s = app.screen;
  ClearStatusRow(app);
  screen::DrawBox(app.screen, screen::Rect{2, 61, 23, 80}, screen::Frame::kSingle,
                  screen::Colors{7, 1}, screen::Shadow::kNone);
  s.Locate(3, 65);
  s.Print("\x04 KEYWORDS \x04");
  PrintKeywordPage(app, 4, 64, 1, 18);
}

// Where the picking loop goes on: the legend and the first page, the first page alone, or
// the pointer over the page that stands.
enum class Step { kLegend, kFirstPage, kPick };

// Record numbers start at 1 and both ends belong to the page, so 1 to 18 is a full page. pageLast
// may lie beyond keywordCount, when the file is short or a jump lands near its end.
struct Picking {
  long long keywordCount = 0;
  long long pageFirst = 1;
  long long pageLast = kPageRows;
};

void ShowLegend(app::App& app) {
  screen::ShowKeyLegend(app.screen, screen::Legend::kKeywordList, screen::Colors{11, 4});
}

long long CountKeywords(app::App& app) {
  data::KeywordFile::OpenToRead(app, kKeywordFile);
  const long long count = data::KeywordFile::Count(app, kKeywordFile);
  app.fs.Close(kKeywordFile);
  return count;
}

void ShowPage(app::App& app, const Picking& list) {
  screen::DrawBox(app.screen, screen::Rect{2, 61, 23, 80}, screen::Frame::kDouble,
                  screen::Colors{11, 1}, screen::Shadow::kDrop);
  app.screen.Locate(3, 63);
  app.screen.Print(" SELECT KEYWORD ");
  PrintKeywordPage(app, 4, 65, list.pageFirst, list.pageLast);
}

void PageDown(app::App& app, Picking& list) {
  screen::PageForward(app.terminal, list.pageFirst, list.pageLast, list.keywordCount, kPageRows,
                      kPageStep);
}

void PageUp(app::App& app, Picking& list) {
  screen::PageBack(app.terminal, list.pageFirst, list.pageLast, kPageRows, kPageStep);
}

Step Jump(app::App& app, Picking& list) {
  auto& s = app.screen;
  screen::DrawBox(app.screen, screen::Rect{12, 62, 14, 78}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  s.Locate(13, 63);
  s.Print("Jump to -> (?)");
  const platform::Key key = app.terminal.ReadKey();
  // An extended key becomes two bytes, which match no first character, so it ends in the message
  // below.
  std::string letter = platform::KeyBytes(key);
  const long long found = FindKeywordByLetter(app, app.DataFile("keywords.dat"), letter);
  if (found != 0) {
    // The page starts at the keyword found, wherever that is: record 40 gives the page 40 to 57.
    list.pageFirst = found;
    list.pageLast = found + (kPageRows - 1);
    ShowPage(app, list);
    return Step::kPick;
  }
  screen::DrawBox(app.screen, screen::Rect{12, 62, 14, 78}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  s.Locate(13, 63);
  // The search has upper-cased letter in place, so the message shows a capital even when a small
  // letter was typed.
  s.Print(" No " + letter + "'s found!");
  app.terminal.Beep();
  app.terminal.Pause(2000);
  return Step::kLegend;
}

// Enter on a row: the keyword there, or nothing for a blank row below the last keyword.
bool PickKeyword(app::App& app, Picking& list, int row, std::string& selection) {
  data::KeywordFile::OpenToRead(app, kKeywordFile);
  // Counted again, since the file was closed while the pointer waited and may have changed since
  // the page was drawn.
  list.keywordCount = data::KeywordFile::Count(app, kKeywordFile);
  // Row 4 holds the page's first record: on a page from 18, row 21 gives 18 + 21 - 4 = 35.
  const long long n = list.pageFirst + row - 4;
  if (n > list.keywordCount) {
    app.fs.Close(kKeywordFile);
    return false;
  }
  data::KeywordFile::Read(app, kKeywordFile, n, app.currentKeyword);
  selection = data::FieldText(app.currentKeyword.keyword);
  app.fs.Close(kKeywordFile);
  return true;
}

void PickFromList(app::App& app, std::string& selection, int mode) {
  ClearStatusRow(app);
  Picking list;
  // The mode decides only the first round; later steps can still bring up the legend.
  Step step = mode == kPickWithoutLegend ? Step::kFirstPage : Step::kLegend;
  for (;;) {
    if (step == Step::kLegend) {
      ShowLegend(app);
      // The screen underneath keeps its own row pointer in these two columns.
      screen::DrawBox(app.screen, screen::Rect{3, 3, 22, 4}, screen::Frame::kNone,
                      screen::Colors{11, 1}, screen::Shadow::kNone);
    }
    if (step != Step::kPick) {
      // Going back to the first page also renews the count, which adding or removing a keyword may
      // have changed.
      list = Picking{CountKeywords(app), 1, kPageRows};
      ShowPage(app, list);
    }
    // Set before the key is handled: paging leaves it alone and so keeps its page, while the other
    // keys that stay in the loop choose their own step.
    step = Step::kPick;

    const int code =
        screen::PickRow(app.screen, app.terminal, screen::Rows{4, 21}, 63, screen::Colors{15, 1});
    // Codes below 100 are screen rows, here 4 to 21, the 18 rows of a page; special keys have
    // codes from 100 up.
    if (code < 100) {
      if (PickKeyword(app, list, code, selection)) return;
      step = Step::kLegend;  // also when called without the legend
      continue;
    }
    switch (code) {
      case codes::kPageDown:
        PageDown(app, list);
        ShowPage(app, list);
        break;
      case codes::kPageUp:
        PageUp(app, list);
        ShowPage(app, list);
        break;
      case codes::F(2):
        // The new keyword is sorted into the file and can shift the records after it, so the old
        // page range is dropped.
        AddKeyword(app);
        step = Step::kFirstPage;
        break;
      case codes::F(3):
        ReplaceKeyword(app);
        // The kFirstPage step draws no legend, so it is put back here.
        ShowLegend(app);
        step = Step::kFirstPage;
        break;
      case codes::F(10):
        RemoveKeyword(app);
        ShowLegend(app);
        step = Step::kFirstPage;
        break;
      case codes::kEsc:
        // selection stays as it was, but currentKeyword does not: drawing the pages has read
        // records into it.
        app.fs.CloseAll();
        return;
      case codes::kSpace:
        step = Jump(app, list);
        break;
      default:  // Home, End, F1, F4 to F9
        step = Step::kLegend;
        break;
    }
  }
}

}  // namespace

void KeywordList(app::App& app, std::string& selection, int mode) {
  // Both conditions must hold. With only one of them the user gets the picking loop, and a pick
  // overwrites selection.
  if (selection == kFirstScreen && mode == kDisplayOnly) {
    ShowPanel(app);
    return;
  }
  PickFromList(app, selection, mode);
}

}  // namespace keywords
