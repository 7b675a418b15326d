#pragma once
#include <string>

#include "shell/app.h"

namespace diskutil {

// Puts the finished file in the place of a data file, whose old content stays under oldName
// (error 58 when a file of that name exists). Both names are data-directory files.
void ReplaceKeepingOld(shell::App& app, const std::string& finished, const std::string& dataName,
                       const std::string& oldName);

}  // namespace diskutil
