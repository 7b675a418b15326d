#pragma once
// The proof that a data directory exists and can be written: a file made, closed and deleted
// in it.
#include <string>

#include "app/app.h"

namespace shell {

// Several users may start on one shared directory at the same instant, so the file made is
// one of this copy's own name, never one that another copy could hold or delete meanwhile.
// A leftover "deleteme.$$$" (the scratch name that every copy once shared) is deleted as
// well. Throws the DosError of the step that failed.
void ProbeDirectory(app::App& app, const std::string& path);

}  // namespace shell
