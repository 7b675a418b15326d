#pragma once
#include <string>

#include "app/app.h"

namespace diskutil {

// F7: backup, public merge files and merge.
void DiskUtilityMenu(app::App& app);

}  // namespace diskutil
