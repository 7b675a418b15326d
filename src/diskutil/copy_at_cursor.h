#pragma once
#include "app/app.h"
#include "platform/dos_fs.h"

namespace diskutil {

// A DOS "copy" of from onto to, with what the command interpreter says written from the
// cursor: each line at the cursor's column, one row below the other. The outcome is not
// looked at; the lines on the screen are the whole report.
void CopyAtCursor(app::App& app, const platform::FileName& from, const platform::FileName& to);

}  // namespace diskutil
