#pragma once
#include "app/app.h"
#include "data/contact_record.h"

namespace reports {

// Categories "1" and "2" are public; "3", "4" and anything else count as personal.
bool IsPublicRecord(const data::ContactRecord& record);
// The same for currentRecord.
bool IsPublicRecord(const app::App& app);

}  // namespace reports
