#pragma once
#include <string>

namespace platform {

// The message text of an error number; "Unprintable error" for a number without one.
std::string ErrorText(int number);

}  // namespace platform
