#pragma once
#include "app/app.h"

namespace diskutil {

// Item 1: copies CONTACTS.DAT and KEYWORDS.DAT to contacts.bak and keywords.bak in the root
// of the drive the user names.
void BackupToFloppy(app::App& app);

}  // namespace diskutil
