#include "contacts/record_view.h"

#include "app/read_only.h"
#include "contacts/delete_record.h"
#include "contacts/edit_record.h"
#include "contacts/full_record.h"
#include "data/record_file.h"
#include "platform/code_page.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"
#include "screen/pick_row.h"

namespace contacts {

namespace {

namespace codes = screen::codes;

constexpr int kContactFile = 1;

void AskToDelete(app::App& app, long long recordNo) {
  app.fs.CloseAll();
  if (app::RefusedWhileReadOnly(app)) return;
  app.terminal.Beep();
  screen::DrawBox(app.screen, screen::Rect{11, 16, 13, 64}, screen::Frame::kDouble,
                  screen::Colors{14, 0}, screen::Shadow::kDrop);
  app.screen.Locate(12, 18);
  app.screen.Print("ARE YOU SURE YOU WANT TO DELETE THIS ? (y/N)");
  const platform::Key key = app.terminal.ReadKey();
  // The record shown is in currentRecord; another user may have moved it since.
  const data::ContactRecord shown = app.currentRecord;
  if (!key.extended && platform::UpperCase(key.code) == 'Y') DeleteRecord(app, recordNo, &shown);
}

}  // namespace

void ViewRecord(app::App& app, long long& recordNo) {
  for (;;) {
    // Opened and counted afresh for every record shown: the view always shows the file on disk.
    data::ContactFile::OpenToRead(app, kContactFile);
    const long long count = data::ContactFile::Count(app, kContactFile);
    if (recordNo > count || recordNo < 1) {  // an empty row of the list was chosen
      app.fs.CloseAll();
      return;
    }
    screen::ShowKeyLegend(app.screen, screen::Legend::kRecord, screen::Colors{15, 4});
    data::ContactFile::Read(app, kContactFile, recordNo, app.currentRecord);
    ShowFullRecord(app, 15);
    app.fs.CloseAll();

    // A one-row pick in red on the red bar: reads a command key and shows nothing.
    switch (
        screen::PickRow(app.screen, app.terminal, screen::Rows{1, 1}, 1, screen::Colors{4, 4})) {
      case codes::kEsc:
        return;
      case codes::F(3):
        EditRecord(app, recordNo);
        return;
      case codes::F(10):
        AskToDelete(app, recordNo);
        return;
      case codes::kPageDown:
        if (++recordNo > count) recordNo = 1;
        break;
      case codes::kPageUp:
        if (--recordNo == 0) recordNo = count;
        break;
      default:
        break;
    }
  }
}

}  // namespace contacts
