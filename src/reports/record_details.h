#pragma once
// The complete records layout: the detail lines below a contact's phone line.
#include "app/app.h"

namespace reports {

// Writes the detail block of currentRecord, each line only when it has something to say,
// and an empty line to end it.
void PrintRecordDetails(app::App& app);

}  // namespace reports
