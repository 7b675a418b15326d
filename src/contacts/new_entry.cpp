/*
 * Leads a new contact from two key questions through the entry form to its place in the file. The
 * answers end up in the category byte of app.currentRecord, and that record is what the form fills
 * and the insert takes over. A read-only refusal, Esc at either question or an abort on the form
 * returns before the insert.
 */
#include "contacts/new_entry.h"

#include "app/read_only.h"
#include "contacts/entry_form.h"
#include "contacts/insert_in_order.h"
#include "data/contact_record.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"

namespace contacts {

namespace {

// Waits for one of the two letters (typed in either case) or Esc, which gives 0.
char WaitForLetterOrEsc(app::App& app, char first, char second) {
  // Extended keys are dropped before the letter test, so their codes cannot pass for an answer.
  // The two letters must be given in upper case, because the typed one is raised before it is
  // compared.
  for (;;) {
    const platform::Key key = app.terminal.ReadKey();
    if (key.extended) continue;
    if (key == platform::keys::kEsc) return 0;
    const char c = static_cast<char>(platform::UpperCase(key.code));
    if (c == first || c == second) return c;
  }
}

}  // namespace

void NewEntry(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return;
  auto& s = app.screen;
  auto& record = app.currentRecord;
  screen::ShowKeyLegend(app.screen, screen::Legend::kNewEntryKind, screen::Colors{15, 4});
  screen::DrawBox(app.screen, screen::Rect{2, 1, 23, 80}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);

  s.Locate(3, 5);
  s.Print("  (I)ndividual or (O)rganization?");
  const char kind = WaitForLetterOrEsc(app, 'I', 'O');
  if (kind == 0) return;
  record.category[0] = kind == 'I' ? '1' : '2';

  s.Locate(4, 5);
  s.Print("  pe(R)sonal or (P)ublic?");
  const char visibility = WaitForLetterOrEsc(app, 'R', 'P');
  if (visibility == 0) return;
  // Personal moves the digit up by two: O gives '2', and R then makes it '4'. Public leaves it
  // alone.
  if (visibility == 'R') record.category[0] = record.category[0] == '1' ? '3' : '4';

  // The category is passed by way of the old record, which is then replaced, so no field of a
  // contact shown earlier reaches the form.
  record = data::BlankRecord(record.category[0]);
  RecordEntryForm(app);

  // The form reports an abort through the phone field; without this test the marker would be
  // stored as a contact.
  if (data::FieldText(record.phone) == data::kAbortMarker) {
    screen::DrawBox(app.screen, screen::Rect{12, 20, 14, 60}, screen::Frame::kDouble,
                    screen::Colors{4, 15}, screen::Shadow::kNone);
    s.Locate(13, 22);
    s.Print("New Entry Aborted...");
    app.terminal.Pause(2000);
    return;
  }
  // F2 on the form was the confirmation.
  InsertRecordInOrder(app);
}

}  // namespace contacts
