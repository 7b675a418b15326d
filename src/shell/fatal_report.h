#pragma once
// The report with which the program ends on an error that no handler takes.
#include "app/app.h"
#include "platform/dos_error.h"

namespace shell {

// Writes the message, " in ", "module ", the source file, " at address ", the line; on the
// line below the name of the file the error was on, when it was on one; then "Press any key
// to return to system", and waits for a key (a terminal whose input has ended does not wait).
void WriteFatalReport(app::App& app, const platform::DosError& error);

}  // namespace shell
