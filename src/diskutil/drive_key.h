#pragma once
#include <string>

#include "app/app.h"

namespace diskutil {

// One key, waiting, without echo, taken as typed: the drive letter of a copy or a merge.
// An extended key is the two bytes DOS gave for it, which name no drive.
std::string ReadDriveKey(app::App& app);

}  // namespace diskutil
