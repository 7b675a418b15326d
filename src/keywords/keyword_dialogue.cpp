/*
 * Runs the red selection list and the question for a keyword's text, and locates a chosen record
 * again in a list read later. The selection holds no file open while it waits for a key: it counts
 * the keywords, closes the file, lets the page printer open it for each page, and opens it once
 * more to read the pick.
 */
#include "keywords/keyword_dialogue.h"

#include <algorithm>

#include "data/record_file.h"
#include "keywords/keyword_page.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "screen/draw_box.h"
#include "screen/line_input.h"
#include "screen/list_paging.h"
#include "screen/pick_row.h"

namespace keywords {

namespace {

namespace codes = screen::codes;

constexpr int kPageRows = 18;
constexpr int kPageStep = 17;  // pages overlap by one keyword

void DrawRedPanel(app::App& app, std::string_view title) {
  screen::DrawBox(app.screen, screen::Rect{2, 61, 23, 80}, screen::Frame::kDouble,
                  screen::Colors{11, 4}, screen::Shadow::kDrop);
  app.screen.Locate(3, 63);
  app.screen.Print(title);
}

void BlankRow(app::App& app, int row) {
  app.screen.Locate(row, 1);
  app.screen.Print(std::string(platform::kCols, '\0'));
}

}  // namespace

long long ChooseKeywordToChange(app::App& app, std::string_view title) {
  app.fs.CloseAll();
  data::KeywordFile::Open(app, kChosenKeywordFile);
  const long long keywordCount = data::KeywordFile::Count(app, kChosenKeywordFile);
  // The page printer opens the keyword file under number 1 as well, so it has to be closed here.
  // This count is used only for paging forward.
  app.fs.Close(kChosenKeywordFile);

  for (;;) {
    // Selection start: the legend and the count of the list underneath go.
    DrawRedPanel(app, title);
    BlankRow(app, 1);
    BlankRow(app, 24);
    long long pageFirst = 1;
    long long pageLast = kPageRows;
    PrintKeywordPage(app, 4, 65, pageFirst, pageLast);

    long long chosen = 0;
    while (chosen == 0) {
      const int code =
          screen::PickRow(app.screen, app.terminal, screen::Rows{4, 22}, 63, screen::Colors{15, 4});
      if (code == codes::kPageDown || code == codes::kPageUp) {
        DrawRedPanel(app, title);
        if (code == codes::kPageDown)
          screen::PageForward(app.terminal, pageFirst, pageLast, keywordCount, kPageRows,
                              kPageStep);
        else
          screen::PageBack(app.terminal, pageFirst, pageLast, kPageRows, kPageStep);
        PrintKeywordPage(app, 4, 65, pageFirst, pageLast);
        continue;
      }
      if (code == codes::kEsc) {
        app.fs.CloseAll();
        return 0;
      }
      if (code >= 100) break;  // any other key starts the selection again
      // The list starts on row 4: with pageFirst 18, row 4 gives record 18 and row 22 gives 36,
      // one past the page's last record, 35.
      chosen = pageFirst + code - 4;
    }
    if (chosen == 0) continue;

    app.fs.CloseAll();
    data::KeywordFile::Open(app, kChosenKeywordFile);
    // Counted afresh, because the file was closed while the user was choosing and the first count
    // may be out of date.
    if (chosen > data::KeywordFile::Count(app, kChosenKeywordFile)) {
      // A blank row below the last keyword: nothing to change.
      app.fs.Close(kChosenKeywordFile);
      continue;
    }
    // Printing a page also reads into currentKeyword, so until this read it holds the last keyword
    // printed, not the chosen one.
    data::KeywordFile::Read(app, kChosenKeywordFile, chosen, app.currentKeyword);
    app.fs.CloseAll();
    return chosen;
  }
}

long long FindKeywordAgain(const std::vector<data::KeywordRecord>& records, long long chosen,
                           const data::KeywordRecord& asRead) {
  // Record numbers start at 1 and the vector at 0. Numbers outside the list are refused here, so
  // the loop below may step past either end.
  const auto holds = [&](long long recordNo) {
    return recordNo >= 1 && recordNo <= static_cast<long long>(records.size()) &&
           records[static_cast<std::size_t>(recordNo - 1)].keyword == asRead.keyword;
  };
  const auto count = static_cast<long long>(records.size());
  // With chosen 5 and equal records at 3 and 7, distance 2 tries 3 first and returns it. With
  // chosen 9 and only 4 records left, distances 5 to 8 still reach them.
  for (long long distance = 0; distance <= std::max(chosen, count); ++distance) {
    if (holds(chosen - distance)) return chosen - distance;
    if (holds(chosen + distance)) return chosen + distance;
  }
  return 0;
}

std::string AskKeywordText(app::App& app, std::string_view question) {
  auto& s = app.screen;
  screen::DrawBox(app.screen, screen::Rect{18, 61, 23, 80}, screen::Frame::kSingle,
                  screen::Colors{14, 5}, screen::Shadow::kNone);
  s.Locate(19, 63);
  s.Print(question);
  s.Locate(20, 63);
  std::string text = screen::ReadLine(app.screen, app.terminal);
  s.Color(15, 5);
  s.Locate(21, 63);
  s.Print(" pe(R)sonal");
  s.Locate(22, 63);
  s.Print("   (P)ublic?");
  // Only the two letters answer; an extended key is two bytes and never one of them.
  for (;;) {
    // Other keys are ignored, Esc included, so the question ends only with R or P.
    const platform::Key key = app.terminal.ReadKey();
    if (key.extended) continue;
    const std::uint8_t letter = platform::UpperCase(key.code);
    // The mark takes the first of the field's 14 characters, which leaves 13 for the text once it
    // is stored.
    if (letter == 'R') return data::kPersonalMark + text;
    if (letter == 'P') return text;
  }
}

}  // namespace keywords
