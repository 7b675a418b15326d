#pragma once
#include <span>
#include <string>
#include <vector>

#include "app/app.h"
#include "data/contact_record.h"

namespace contacts {

// The re-sort's boxes, progress and passes, on records in memory, which stay as read: order[i]
// is the place in records of the record that the completed passes (every pass, or those before
// an Esc) put at place i, and currentRecord holds the record that the passes read last. False
// when Esc stopped it.
bool ResortRecords(app::App& app, std::span<const data::ContactRecord> records,
                   std::vector<int>& order);

// " DONE! ", the bell and the pause that end a completed re-sort.
void ShowResortDone(app::App& app);

// F5: sorts the contact file pass by pass; Esc between passes stops it.
void ResortContacts(app::App& app);

}  // namespace contacts
