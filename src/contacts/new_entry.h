#pragma once
#include <string>

#include "app/app.h"

namespace contacts {

// F2: a new contact, entered on the form and put in its place in the file.
void NewEntry(app::App& app);

}  // namespace contacts
