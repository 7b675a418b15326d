#pragma once
#include "app/app.h"

namespace contacts {

// Every field of currentRecord inside the list window, framed in frameColour on blue: the
// record view passes 15, the record view of a keyword search 11.
void ShowFullRecord(app::App& app, int frameColour);

}  // namespace contacts
