#pragma once
#include <string>

namespace shell {

// The message text of an error number; "Unprintable error" for a number without one.
std::string ErrorText(int number);

}  // namespace shell
