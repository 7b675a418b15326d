#pragma once
#include <string>

#include "shell/app.h"

namespace diskutil {

// Gives a data file its second name oldName (error 58 when a file of that name exists), so
// that its old content stays there once it is replaced. False where the file system has no
// links: the data file is then renamed only when the finished file is put in its place.
bool KeepOld(shell::App& app, const std::string& dataName, const std::string& oldName);

// Puts the finished file in the place of the data file whose old content KeepOld kept under
// oldName. All names are data-directory files.
void ReplaceKeepingOld(shell::App& app, const std::string& finished, const std::string& dataName,
                       const std::string& oldName, bool linked);

}  // namespace diskutil
