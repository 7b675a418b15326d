#pragma once
// A DOS "copy" carried out in-process: the bytes are copied by DosFs, and the lines that a
// DOS command interpreter would have written at the cursor come back, each at most 65
// characters wide (the backup writes them from column 15).
#include <string>
#include <vector>

#include "platform/dos_fs.h"

namespace platform {

std::vector<std::string> CopyCommand(DosFs& fs, const FileName& from, const FileName& to);

}  // namespace platform
