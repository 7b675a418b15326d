#include "contacts/insert_in_order.h"

#include <string>

#include "contacts/contact_record.h"
#include "contacts/record_file.h"
#include "screen/draw_box.h"

namespace contacts {

void InsertRecordInOrder(shell::App& app) {
  screen::DrawBox(app, 12, 18, 14, 62, 0, 2, 4, 15, 0);
  app.screen.Locate(13, 20);
  app.screen.Print("Hold on... placing new record in order...");
  app.terminal.Pause(1000);

  ContactRecord newRecord = app.currentRecord;
  std::string newKey;
  SortKeyText(newRecord, newKey);
  newKey = TrimmedKey(newKey);

  OpenContactFile(app, 1);
  const long long n = ContactCount(app, 1);
  // A record without a category keeps the key of the record read before it.
  std::string key;
  for (long long i = 1; i <= n; ++i) {
    ReadContact(app, 1, i, app.currentRecord);
    SortKeyText(app.currentRecord, key);
    if (CompareKeys(TrimmedKey(key), newKey) < 0) continue;

    // The file grows first, by the last record: on a full disk that write fails before any
    // record has moved, where appending it at the end would lose it.
    ContactRecord held = app.currentRecord;
    ReadContact(app, 1, n, app.currentRecord);
    WriteContact(app, 1, n + 1, app.currentRecord);
    // Carry each record one place down, writing every one of them once.
    WriteContact(app, 1, i, newRecord);
    for (long long j = i + 1; j <= n; ++j) {
      ReadContact(app, 1, j, app.currentRecord);
      WriteContact(app, 1, j, held);
      held = app.currentRecord;
    }
    app.fs.CloseAll();
    return;
  }
  WriteContact(app, 1, n + 1, newRecord);
  app.fs.CloseAll();
}

}  // namespace contacts
