#include "keywords/keyword_search.h"

#include <exception>
#include <string>
#include <string_view>

#include "data/record_file.h"
#include "keywords/search_file.h"
#include "keywords/search_results.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"

namespace keywords {

namespace {

constexpr int kContactFile = 1;
constexpr int kResultFile = 2;

void ClearStatusRow(app::App& app) {
  app.screen.Color(11, 1);
  app.screen.Locate(24, 1);
  app.screen.Print(std::string(80, '\0'));
}

void Notice(app::App& app, int right, std::string_view text) {
  screen::DrawBox(app.screen, screen::Rect{11, 12, 13, right}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kDrop);
  app.screen.Locate(12, 14);
  app.screen.Print(text);
}

// The search reads the contact file twice without waiting or polling, so its note would
// otherwise not reach the terminal before the list replaces it.
void WorkNotice(app::App& app, std::string_view text) {
  ClearStatusRow(app);
  Notice(app, 58, text);
  app.terminal.Present();
}

// Counts the contacts that carry the keyword and copies them into a fresh result file. False,
// after the message, when there are none: then no result file is made.
bool Search(app::App& app, SearchList& list) {
  auto& s = app.screen;
  s.Color(11, 1);
  data::ContactFile::OpenToRead(app, kContactFile);
  list.resultCount = CountCarriers(app, kContactFile, list.keyword);
  if (list.resultCount == 0) {
    app.fs.CloseAll();  // not held while the message stands
    Notice(app, 68, "There are no records with keyword -> " + list.keyword);
    app.terminal.Pause(2000);
    return false;
  }
  s.Locate(24, 6);
  s.Print(platform::FormatNumber(list.resultCount) + " ENTRIES CONTAIN THE KEYWORD -> ");
  s.Color(15, 1);
  s.Print(list.keyword);

  data::ContactFile::OpenAt(app, kResultFile, list.resultFile, platform::TempFile::kFresh);
  CopyCarriers(app, kContactFile, kResultFile, list.keyword);
  list.m = data::ContactFile::Count(app, kResultFile);
  app.fs.CloseAll();
  list.pageFirst = 1;
  list.pageLast = 20;
  return true;
}

// Should the search be cut short by an error, the result file does not outlive it either.
class ResultFileCleanup {
 public:
  ResultFileCleanup(app::App& app, const platform::FileName& file) : app_(app), file_(file) {}
  ~ResultFileCleanup() {
    if (std::uncaught_exceptions() == exceptionsAtStart_) return;
    try {
      if (app_.fs.Exists(file_)) app_.fs.Kill(file_);
    } catch (...) {  // already on the way out with an error of its own
    }
  }
  ResultFileCleanup(const ResultFileCleanup&) = delete;
  ResultFileCleanup& operator=(const ResultFileCleanup&) = delete;

 private:
  app::App& app_;
  const platform::FileName& file_;
  int exceptionsAtStart_ = std::uncaught_exceptions();
};

}  // namespace

void SearchByKeyword(app::App& app, const std::string& keyword) {
  screen::ShowKeyLegend(app.screen, screen::Legend::kSearchResults, screen::Colors{15, 4});
  WorkNotice(app, "Hang on... searching for " + keyword);

  SearchList list{keyword, SearchResultFile(app)};
  const ResultFileCleanup cleanup(app, list.resultFile);
  for (;;) {
    if (!Search(app, list)) return;
    if (BrowseSearchResults(app, list) == SearchListEnd::kLeave) {
      app.fs.CloseAll();
      app.fs.Kill(list.resultFile);
      return;
    }
    // An edit was saved: the record may have lost the keyword, so the list is built again.
    app.fs.Kill(list.resultFile);
    WorkNotice(app, "Hang on... building revised list. ");
  }
}

}  // namespace keywords
