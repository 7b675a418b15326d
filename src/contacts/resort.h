#pragma once
#include <string>

#include "app/app.h"

namespace contacts {

// F5: sorts the contact file pass by pass; Esc between passes stops it.
void ResortContacts(app::App& app);

}  // namespace contacts
