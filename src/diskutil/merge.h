#pragma once
#include "app/app.h"

namespace diskutil {

// Item 3: adds the contacts and keywords of a backup (.BAK) or a pair of public merge files
// (.MER) on a floppy drive to the current data files, leaving out duplicates, and sorts both
// files again. Errors from the first file opened on go to the merge's own message.
void MergeFloppyFiles(app::App& app);

}  // namespace diskutil
