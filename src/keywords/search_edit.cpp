#include "keywords/search_edit.h"

#include <cstring>

#include "contacts/entry_form.h"
#include "contacts/record_file.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

constexpr int kContactFile = 1;

bool SameBytes(const contacts::ContactRecord& a, const contacts::ContactRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameNames(const contacts::ContactRecord& a, const contacts::ContactRecord& b) {
  return a.firstName == b.firstName && a.lastName == b.lastName && a.organization == b.organization;
}

}  // namespace

void WriteBackFound(shell::App& app, const contacts::ContactRecord& found,
                    const contacts::ContactRecord& edited) {
  contacts::OpenContactFile(app, kContactFile, "contacts.dat");
  const long long count = contacts::ContactCount(app, kContactFile);
  // The names alone would pick the wrong one of two contacts that share them (two John
  // Smiths), so they only serve when the record as found is no longer there.
  long long target = 0;
  long long sameNames = 0;
  contacts::ContactRecord record{};
  for (long long i = 1; i <= count; ++i) {
    contacts::ReadContact(app, kContactFile, i, record);
    if (SameBytes(record, found)) {
      target = i;
      break;
    }
    if (sameNames == 0 && SameNames(record, found)) sameNames = i;
  }
  if (target == 0) target = sameNames;
  if (target != 0) contacts::WriteContact(app, kContactFile, target, edited);
  app.fs.CloseAll();
}

bool EditSearchResult(shell::App& app) {
  const contacts::ContactRecord found = app.currentRecord;
  contacts::RecordEntryForm(app);
  const contacts::ContactRecord edited = app.currentRecord;

  if (contacts::FieldText(edited.phone) == contacts::kAbortMarker) {
    screen::DrawBox(app, 12, 20, 14, 60, 0, 2, 4, 15, 0);
    app.screen.Locate(13, 22);
    app.screen.Print("Record Has Not Been Changed...");
    app.terminal.Pause(2000);
    return false;
  }
  WriteBackFound(app, found, edited);
  return true;
}

}  // namespace keywords
