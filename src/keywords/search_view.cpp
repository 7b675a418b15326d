#include "keywords/search_view.h"

#include "contacts/full_record.h"
#include "data/contact_record.h"
#include "data/record_file.h"
#include "keywords/search_edit.h"
#include "screen/key_legend.h"
#include "screen/pick_row.h"

namespace keywords {

namespace {

namespace codes = screen::codes;

constexpr int kResultFile = 1;
constexpr int kSearchFrameColour = 11;

}  // namespace

SearchViewEnd ViewSearchResult(app::App& app, const platform::FileName& resultFile,
                               long long pageFirst, long long n) {
  screen::ShowKeyLegend(app.screen, screen::Legend::kSearchRecord, screen::Colors{15, 4});
  for (;;) {
    // Our own file, kept: a fresh open would empty it.
    data::ContactFile::OpenAt(app, kResultFile, resultFile, platform::TempFile::kKeep);
    const long long m = data::ContactFile::Count(app, kResultFile);
    // Also below 1, should the file have lost its records meanwhile: record 0 is an error.
    if (n > m || n < 1) n = pageFirst;
    data::ContactFile::Read(app, kResultFile, n, app.currentRecord);
    contacts::ShowFullRecord(app, kSearchFrameColour);
    app.fs.CloseAll();

    // A one-row pick in red on the red bar: reads a command key and shows nothing.
    switch (
        screen::PickRow(app.screen, app.terminal, screen::Rows{1, 1}, 1, screen::Colors{4, 4})) {
      case codes::kEsc:
        app.fs.CloseAll();
        return SearchViewEnd::kBack;
      case codes::kPageDown:
        ++n;
        break;
      case codes::kPageUp:
        if (--n == 0) n = m;
        break;
      case codes::F(3):
        return EditSearchResult(app) ? SearchViewEnd::kEdited : SearchViewEnd::kBack;
      default:
        break;
    }
  }
}

}  // namespace keywords
