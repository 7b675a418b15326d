#include "keywords/search_edit.h"

#include "app/read_only.h"
#include "contacts/entry_form.h"
#include "data/record_file.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

constexpr int kContactFile = 1;

void NotChanged(app::App& app) {
  screen::DrawBox(app.screen, screen::Rect{12, 20, 14, 60}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kNone);
  app.screen.Locate(13, 22);
  app.screen.Print("Record Has Not Been Changed...");
  app.terminal.Pause(2000);
}

}  // namespace

bool WriteBackFound(app::App& app, const data::ContactRecord& found,
                    const data::ContactRecord& edited) {
  data::ContactFile::Open(app, kContactFile, "contacts.dat");
  // No record number to start from: the record as found in every byte, wherever it stands.
  const long long target = data::FindRecordAgain(app, kContactFile, 0, found);
  if (target != 0) data::ContactFile::Write(app, kContactFile, target, edited);
  if (target != 0) app.fs.Flush(kContactFile);  // saved means on the disk
  app.fs.CloseAll();
  return target != 0;
}

bool EditSearchResult(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return false;
  const data::ContactRecord found = app.currentRecord;
  contacts::RecordEntryForm(app);
  const data::ContactRecord edited = app.currentRecord;

  if (data::FieldText(edited.phone) == data::kAbortMarker) {
    NotChanged(app);
    return false;
  }
  // Another user changed or deleted the record meanwhile: the list is built again all the
  // same, since the file has changed.
  if (!WriteBackFound(app, found, edited)) NotChanged(app);
  return true;
}

}  // namespace keywords
