/*
 * Shows the found contacts a page at a time and turns each code from the row picker into a paging
 * step, a letter jump, the record view or the end of the list. The page bounds live in the
 * caller's SearchList, so the same page comes back after the record view. Each pass of the loop
 * draws the frame or the whole screen first and the rows over it, then waits for the next code.
 */
#include "keywords/search_results.h"

#include "contacts/list_page.h"
#include "keywords/keyword_list.h"
#include "keywords/search_view.h"
#include "platform/key.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"
#include "screen/list_paging.h"
#include "screen/pick_row.h"

namespace keywords {

namespace {

namespace codes = screen::codes;

// Fills screen rows 3 to 22, between the box borders on rows 2 and 23. The row range given to
// PickRow and the first pageLast in SearchList rest on the same number and must change with it.
constexpr int kPageRows = 20;

enum class Drawing { kFull, kList };

void DrawListWindow(app::App& app) {
  screen::DrawBox(app.screen, screen::Rect{2, 1, 23, 60}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);
}

void DrawFull(app::App& app, const SearchList& list) {
  screen::ShowKeyLegend(app.screen, screen::Legend::kSearchResults, screen::Colors{15, 4});
  DrawListWindow(app);
  std::string panel = kFirstScreen;
  KeywordList(app, panel, kDisplayOnly);
  auto& s = app.screen;
  s.Locate(24, 6);
  s.Color(7, 1);  // as the panel leaves it
  s.Print(platform::FormatNumber(list.resultCount) + " ENTRIES CONTAIN THE KEYWORD -> ");
  s.Color(15, 1);
  s.Print(list.keyword);
}

void ShowPage(app::App& app, const SearchList& list) {
  int row = 3;
  contacts::ShowListPage(app, list.resultFile, row, 5, list.pageFirst, list.pageLast);
}

void JumpBox(app::App& app) {
  screen::DrawBox(app.screen, screen::Rect{12, 25, 14, 55}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  app.screen.Locate(13, 27);
}

// The page that follows the jump: the list window alone when a record was found, the whole
// screen again after the message when none was.
Drawing JumpToLetter(app::App& app, SearchList& list) {
  JumpBox(app);
  app.screen.Print("Jump to letter -> (?)");
  const platform::Key key = app.terminal.ReadKey();
  std::string letter = platform::KeyBytes(key);
  const long long found = contacts::FindFirstLetter(app, list.resultFile, letter);
  if (found != 0) {
    // The page starts at the match itself, not at a multiple of the page size: a match at 37 gives
    // 37 to 56, even if the file ends sooner.
    list.pageFirst = found;
    list.pageLast = found + (kPageRows - 1);
    return Drawing::kList;
  }
  JumpBox(app);
  app.screen.Print(" No records start with " + letter + " !");
  app.terminal.Beep();
  app.terminal.Pause(2000);
  // The page bounds are untouched here, so the page shown before the jump returns.
  return Drawing::kFull;
}

}  // namespace

SearchListEnd BrowseSearchResults(app::App& app, SearchList& list) {
  Drawing drawing = Drawing::kFull;
  for (;;) {
    if (drawing == Drawing::kFull)
      DrawFull(app, list);
    else
      DrawListWindow(app);
    ShowPage(app, list);

    const int code =
        screen::PickRow(app.screen, app.terminal, screen::Rows{3, 22}, 3, screen::Colors{15, 1});
    drawing = Drawing::kList;
    if (code < 100) {
      // Codes below 100 are screen rows, and row 3 shows pageFirst: with pageFirst 21, row 5 opens
      // result 21 + 5 - 3 = 23.
      if (ViewSearchResult(app, list.resultFile, list.pageFirst, list.pageFirst + code - 3) ==
          SearchViewEnd::kEdited)
        return SearchListEnd::kEdited;
      // The record view has put its own key legend and record on the screen, so the list window
      // alone would not restore it.
      drawing = Drawing::kFull;
      continue;
    }
    switch (code) {
      case codes::kPageDown:
        screen::PageForward(app.terminal, list.pageFirst, list.pageLast, list.m, kPageRows,
                            kPageRows);
        break;
      case codes::kPageUp:
        screen::PageBack(app.terminal, list.pageFirst, list.pageLast, kPageRows, kPageRows);
        break;
      case codes::kEnd:
        screen::LastPage(list.pageFirst, list.pageLast, list.m, kPageRows);
        break;
      case codes::kHome:
        list.pageFirst = 1;
        list.pageLast = kPageRows;
        break;
      case codes::kSpace:
        drawing = JumpToLetter(app, list);
        break;
      default:  // Esc and every function key
        return SearchListEnd::kLeave;
    }
  }
}

}  // namespace keywords
