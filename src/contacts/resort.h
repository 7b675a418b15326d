#pragma once
#include <string>

#include "shell/app.h"

namespace contacts {

// F5: sorts the contact file pass by pass; Esc between passes stops it.
void ResortContacts(shell::App& app);

}  // namespace contacts
