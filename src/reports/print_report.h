#pragma once
#include <string>

#include "shell/app.h"

namespace reports {

// F4: the print dialogue and the report to a printer, the screen or a file.
void PrintReport(shell::App& app);

}  // namespace reports
