#pragma once
#include "contacts/contact_record.h"
#include "shell/app.h"

namespace reports {

// Categories "1" and "2" are public; "3", "4" and anything else count as personal.
bool IsPublicRecord(const contacts::ContactRecord& record);
// The same for currentRecord.
bool IsPublicRecord(const shell::App& app);

}  // namespace reports
