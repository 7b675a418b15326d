#include "diskutil/disk_utility_menu.h"

namespace diskutil {

// Built with its command; until then it returns at once.
void DiskUtilityMenu(shell::App& /*app*/) {}

}  // namespace diskutil
