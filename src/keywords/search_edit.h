#pragma once
// The edit of a contact found by keyword, and how it finds its way back into CONTACTS.DAT.
#include "app/app.h"
#include "data/contact_record.h"

namespace keywords {

// The entry form on currentRecord, a result as read from the result file. True when the edit
// was saved (the result list must be built again), false when the form was left with Esc.
bool EditSearchResult(app::App& app);

// Writes edited over the first record of CONTACTS.DAT equal to found in every byte; when there
// is none (another user changed it meanwhile), over the one record with found's firstName,
// lastName and organization; when none or several carry them, nowhere. True when written.
bool WriteBackFound(app::App& app, const data::ContactRecord& found,
                    const data::ContactRecord& edited);

}  // namespace keywords
