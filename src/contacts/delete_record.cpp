#include "contacts/delete_record.h"

#include <vector>

#include "data/record_file.h"
#include "data/whole_file.h"
#include "screen/draw_box.h"

namespace contacts {

namespace {

constexpr int kContactFile = 1;

}  // namespace

void DeleteRecord(app::App& app, long long recordNo, const data::ContactRecord* shown) {
  screen::DrawBox(app.screen, screen::Rect{16, 32, 18, 48}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kNone);
  app.screen.Locate(17, 34);
  app.screen.Print("working...");
  // The copy neither waits nor polls; the note must be seen while it runs.
  app.terminal.Present();

  data::ContactFile::Open(app, kContactFile);
  const long long count = data::ContactFile::Count(app, kContactFile);
  if (shown != nullptr) {
    recordNo = data::FindRecordAgain(app, kContactFile, recordNo, *shown);
    if (recordNo == 0) {
      app.fs.CloseAll();
      return;
    }
  }
  // Written from empty: a temp.$$$ left by an interrupted command must not be extended. It
  // takes the contact file's place in one step instead of delete-then-rename: a failure
  // between the two would leave no contact file at all, and the next delete would then
  // overwrite the only copy. The old file stays held until then, so that another user can
  // neither change it unseen (a record added there would vanish with it) nor start a
  // temp.$$$ of their own over this one.
  std::vector<data::ContactRecord> kept;
  kept.reserve(static_cast<std::size_t>(count));
  for (long long i = 1; i <= count; ++i) {
    data::ContactFile::Read(app, kContactFile, i, app.currentRecord);
    if (i != recordNo) kept.push_back(app.currentRecord);
  }
  app.fs.Close(data::PutInPlace(app, "temp.$$$", data::kContactsFile, data::RecordBytesView(kept)));
  app.fs.CloseAll();
}

}  // namespace contacts
