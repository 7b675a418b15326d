#pragma once
#include "shell/app.h"

namespace contacts {

// Removes record recordNo of the contact file; the records after it move up by one.
void DeleteRecord(shell::App& app, long long recordNo);

}  // namespace contacts
