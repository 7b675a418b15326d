#pragma once
#include <string>

#include "app/app.h"

namespace diskutil {

// The records of CONTACTS.DAT that carry keyword in one of their slots, all 14 characters
// compared exactly, written to "tempmerg.$$$" in the data directory. Closes only the files it
// opened.
void ExtractKeywordRecords(app::App& app, const std::string& keyword);

// Writes contacts.mer and keywords.mer to the drive the user names: the public records of
// source (a contact file in the data directory) with their personal keywords blanked, and
// the public keywords that those records use. An extract as the source is deleted as soon as
// it has been read, and every file is closed before the drive is asked for.
void WriteMergeFiles(app::App& app, const std::string& source);

}  // namespace diskutil
