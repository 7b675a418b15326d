#include "contacts/edit_record.h"

#include "app/read_only.h"
#include "contacts/entry_form.h"
#include "contacts/resort.h"
#include "data/contact_record.h"
#include "data/record_file.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "screen/draw_box.h"

namespace contacts {

namespace {

void Note(app::App& app, std::string_view text) {
  screen::DrawBox(app.screen, screen::Rect{12, 20, 14, 60}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kNone);
  app.screen.Locate(13, 22);
  app.screen.Print(text);
}

}  // namespace

void EditRecord(app::App& app, long long recordNo) {
  if (app::RefusedWhileReadOnly(app)) return;
  auto& record = app.currentRecord;
  app.screen.Cls();
  app.fs.CloseAll();

  data::ContactFile::Open(app, 1);
  // Writing back a record that is not there would leave a gap of empty records in the file.
  if (recordNo < 1 || recordNo > data::ContactFile::Count(app, 1)) {
    app.fs.CloseAll();
    return;
  }
  data::ContactFile::Read(app, 1, recordNo, record);
  app.fs.Close(1);
  const data::ContactRecord asRead = record;

  // The fields that decide the record's place in the file.
  const auto oldCategory = record.category;
  const auto oldOrganization = record.organization;
  const auto oldLastName = record.lastName;

  RecordEntryForm(app);

  if (data::FieldText(record.phone) == data::kAbortMarker) {
    Note(app, "Record Has Not Been Changed...");
    app.terminal.Pause(2000);
    return;
  }

  data::ContactFile::Open(app, 1);
  // The file is not held while the form is open: another user may have inserted, deleted or
  // re-sorted, and writing to the old number would overwrite some other contact.
  const long long target = data::FindRecordAgain(app, 1, recordNo, asRead);
  if (target == 0) {
    app.fs.CloseAll();
    Note(app, "Record Has Not Been Changed...");
    app.terminal.Pause(2000);
    return;
  }
  data::ContactFile::Write(app, 1, target, record);
  app.fs.Flush(1);  // saved means on the disk, a power cut included
  app.fs.CloseAll();

  // Byte for byte: a change of case alone may move the record too.
  if (record.category == oldCategory && record.organization == oldOrganization &&
      record.lastName == oldLastName)
    return;
  Note(app, "Re-Sort the file? (N/y)");
  const platform::Key answer = app.terminal.ReadKey();
  if (!answer.extended && platform::UpperCase(answer.code) == 'Y') ResortContacts(app);
}

}  // namespace contacts
