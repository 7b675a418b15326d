#pragma once
// A DOS "copy" carried out in-process: the bytes are copied by DosFs, and what a DOS command
// interpreter would have written at the cursor comes back, each line at most 65 characters
// wide (the backup writes them from column 15): "        1 file(s) copied", or one line that
// says why the file could not be copied, so that each copy of the backup keeps to its row.
#include <string>
#include <vector>

#include "platform/dos_fs.h"

namespace platform {

std::vector<std::string> CopyCommand(DosFs& fs, const FileName& from, const FileName& to);

}  // namespace platform
