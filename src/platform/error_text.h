#pragma once
#include <string>

#include "platform/dos_error.h"

namespace platform {

// The message text of an error number; "Unprintable error" for a number without one.
std::string ErrorText(int number);

// For a file refused where a data file should be (a FIFO, a device, another user's link):
// which file, on a line of its own, what it is and what to do, each line ended. Empty for
// any other error.
std::string RefusalText(const DosError& error);

}  // namespace platform
