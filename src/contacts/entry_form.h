#pragma once
// The one screen on which a contact's fields are typed. It edits currentRecord in place and
// writes no file; F2 keeps the edits, Esc leaves kAbortMarker in phone for the caller to see.
#include "app/app.h"

namespace contacts {

void RecordEntryForm(app::App& app);

}  // namespace contacts
