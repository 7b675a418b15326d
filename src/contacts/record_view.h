#pragma once
#include <string>

#include "shell/app.h"

namespace contacts {

// The full record view of record recordNo of the contact file, with paging, edit and delete.
void ViewRecord(shell::App& app, long long& recordNo);

}  // namespace contacts
