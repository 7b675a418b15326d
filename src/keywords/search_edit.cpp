#include "keywords/search_edit.h"

#include "contacts/entry_form.h"
#include "contacts/record_file.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

constexpr int kContactFile = 1;

void NotChanged(shell::App& app) {
  screen::DrawBox(app, 12, 20, 14, 60, 0, 2, 4, 15, 0);
  app.screen.Locate(13, 22);
  app.screen.Print("Record Has Not Been Changed...");
  app.terminal.Pause(2000);
}

}  // namespace

bool WriteBackFound(shell::App& app, const contacts::ContactRecord& found,
                    const contacts::ContactRecord& edited) {
  contacts::OpenContactFile(app, kContactFile, "contacts.dat");
  // No record number to start from: the record as found in every byte, else the one record
  // that carries its names.
  const long long target = contacts::FindRecordAgain(app, kContactFile, 0, found, true);
  if (target != 0) contacts::WriteContact(app, kContactFile, target, edited);
  app.fs.CloseAll();
  return target != 0;
}

bool EditSearchResult(shell::App& app) {
  const contacts::ContactRecord found = app.currentRecord;
  contacts::RecordEntryForm(app);
  const contacts::ContactRecord edited = app.currentRecord;

  if (contacts::FieldText(edited.phone) == contacts::kAbortMarker) {
    NotChanged(app);
    return false;
  }
  // Another user changed or deleted the record meanwhile: the list is built again all the
  // same, since the file has changed.
  if (!WriteBackFound(app, found, edited)) NotChanged(app);
  return true;
}

}  // namespace keywords
