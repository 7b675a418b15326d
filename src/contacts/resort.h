#pragma once
#include <vector>

#include "contacts/contact_record.h"
#include "shell/app.h"

namespace contacts {

// F5: sorts the contact file pass by pass; Esc between passes stops it.
void ResortContacts(shell::App& app);

// The re-sort's boxes, progress and passes over records already read: they end as the
// completed passes leave them (every pass, or those before an Esc), and currentRecord holds
// the record that the passes read last. False when Esc stopped it; " DONE! " is then not
// shown. A caller that writes the result shows ShowResortDone once it has let the file go.
bool ResortRecords(shell::App& app, std::vector<ContactRecord>& records);
void ShowResortDone(shell::App& app);

}  // namespace contacts
