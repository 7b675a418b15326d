#pragma once
// Whether a data directory serves for reading only: one that cannot be written (a CD, a share
// mounted read-only, a colleague's directory), or whose data files cannot be, still opens for
// browsing as long as its contact file can be read.
#include <string>

#include "app/app.h"
#include "platform/dos_error.h"

namespace shell {

// For a directory whose check failed with error: true when the failure was access being
// refused and the contact file of path can still be read.
bool ServesForReading(app::App& app, const std::string& path, const platform::DosError& error);

// For a directory that can be written: true when one of its data files cannot be.
bool DataFilesReadOnly(app::App& app, const std::string& path);

}  // namespace shell
