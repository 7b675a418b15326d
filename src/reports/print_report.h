#pragma once
#include <string>

#include "app/app.h"

namespace reports {

// F4: the print dialogue and the report to a printer, the screen or a file.
void PrintReport(app::App& app);

}  // namespace reports
