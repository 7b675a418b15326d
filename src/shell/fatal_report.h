#pragma once
// The report with which the program ends on an error that no handler takes.
#include <string>

#include "app/app.h"
#include "platform/dos_error.h"

namespace shell {

// Writes the message, " in ", "module ", the source file, " at address ", the line; on the
// line below the name of the file the error was on, when it was on one; then "Press any key
// to return to system", and waits for a key (a terminal whose input has ended does not wait).
void WriteFatalReport(app::App& app, const platform::DosError& error);

// The message for a file refused where a data file should be (a FIFO, a device, another
// user's link): which file, what it is, what to do. Empty for any other error, which is a
// fault of the program and gets the fatal report.
std::string RefusalMessage(const platform::DosError& error);

}  // namespace shell
