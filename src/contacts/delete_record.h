#pragma once
#include "app/app.h"
#include "data/contact_record.h"

namespace contacts {

// Removes record recordNo of the contact file; the records after it move up by one.
// With shown, the record that the user saw as recordNo: another user may have moved it
// meanwhile, so it is looked for where it stands now, and nothing is deleted when it has gone
// or changed.
void DeleteRecord(app::App& app, long long recordNo, const data::ContactRecord* shown = nullptr);

}  // namespace contacts
