#pragma once
#include <string>

#include "app/app.h"

namespace contacts {

// The full record view of record recordNo of the contact file, with paging, edit and delete.
void ViewRecord(app::App& app, long long& recordNo);

}  // namespace contacts
