#pragma once
#include <string>

#include "shell/app.h"

namespace diskutil {

// F7: backup, public merge files and merge.
void DiskUtilityMenu(shell::App& app);

}  // namespace diskutil
