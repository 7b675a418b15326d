#pragma once
// One page of a contact list, and the jump to the first record of a letter.
#include <string>

#include "app/app.h"
#include "platform/dos_fs.h"

namespace contacts {

// Writes records first to last from (row, column), one a row, ending at the first record
// without a category; row is advanced past the rows written. A list of the contact file
// itself also gets the status line.
void ShowListPage(app::App& app, const platform::FileName& fileName, int& row, int column,
                  long long first, long long last);

// Upper-cases letter and returns the number of the first record whose name starts with it,
// or 0.
long long FindFirstLetter(app::App& app, const platform::FileName& fileName, std::string& letter);

}  // namespace contacts
